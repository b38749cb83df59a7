// What kelvara-cli's update-check and news commands share: their options,
// the platform they run on (the live system on Windows, the host's files
// on Linux) and a window thread that runs the workers' calls at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvara::cli {

struct OnlineOptions {
  std::wstring url;  // empty: the program's own address (with its override)
  std::optional<int> build;
  std::wstring msgIds;
  std::wstring languageFile;
  bool json = false;
};

// Parses the options after the command word; `allowed` lists the options
// the command takes besides --url and --json. nullopt on a usage error,
// with `error` naming the argument.
std::optional<OnlineOptions> ParseOnlineOptions(const std::vector<std::wstring>& args,
                                                const std::vector<std::wstring>& allowed, std::wstring& error);

// Installs the platform for a command that only talks to a server.
void InstallOnlinePlatform();

// One line of JSON Lines on standard output.
void PrintJsonLine(const std::string& line);

}  // namespace kelvara::cli
