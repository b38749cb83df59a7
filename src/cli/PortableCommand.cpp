/*
 * Runs the portable command: parses the zip name and the optional folders, settles the program
 * folder and the data folder, then packs them into a zip while a progress line runs on standard
 * error. A parse error prints the usage and returns kExitUsage. A missing program folder or a
 * failed zip returns kExitBadInput. The data folder is --data-dir when given, else the one
 * ChooseDataFolder picks from the program folder and the host's application-data folder.
 */
#include "cli/PortableCommand.h"

#include <filesystem>
#include <optional>

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/OnlineCommandSupport.h"
#include "cli/ProgressLine.h"
#include "cli/RegistrySource.h"
#include "config/DataFolders.h"
#include "platform/Platform.h"
#include "shell/PortableZip.h"

namespace kelvara::cli {
namespace {

struct PortableRequest {
  std::wstring zipFile;
  std::wstring programDir;
  std::wstring dataDir;
};

// Each option takes the next argument as its value. The first bare argument is the zip name; a
// second bare argument, or any other word starting with "--", is reported as unknown. For
// "portable a.zip --data-dir d", zipFile is "a.zip" and dataDir is "d"; "portable a.zip b.zip"
// fails on "b.zip".
std::optional<PortableRequest> ParsePortable(const std::vector<std::wstring>& args, std::wstring& error) {
  PortableRequest request;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    std::wstring* slot = a == L"--program-dir" ? &request.programDir : a == L"--data-dir" ? &request.dataDir : nullptr;
    if (slot != nullptr) {
      if (i + 1 >= args.size()) {
        error = a + L" needs a value";
        return std::nullopt;
      }
      *slot = args[++i];
    } else if (a.starts_with(L"--") || !request.zipFile.empty()) {
      error = L"unknown option \"" + a + L"\"";
      return std::nullopt;
    } else {
      request.zipFile = a;
    }
  }
  if (request.zipFile.empty()) {
    error = L"portable needs the name of the zip file to write";
    return std::nullopt;
  }
  return request;
}

// The absolute, normalised form of `path`, so that an archive named
// through "..", or relative to the current folder, is still known inside
// the program folder.
std::wstring FullPath(const std::wstring& path) {
  std::error_code failed;
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), failed);
  // When absolute() fails, the path is used as given rather than failing the command.
  return failed ? path : full.lexically_normal().wstring();
}

}  // namespace

int RunPortable(const std::vector<std::wstring>& args) {
  std::wstring error;
  const std::optional<PortableRequest> request = ParsePortable(args, error);
  if (!request) {
    Print(stderr,
          L"kelvara-cli: " + error + L"\n" + L"Usage: kelvara-cli portable ZIP [--program-dir DIR] [--data-dir DIR]\n");
    return kExitUsage;
  }
  InstallOnlinePlatform();
  platform::HostFilesApi& host = platform::HostFiles();
  TConfig config;
  config.Path = request->programDir.empty() ? ProgramFolder() : WithTrailingSeparator(FullPath(request->programDir));
  if (!host.FolderExists(config.Path)) {
    Print(stderr, L"kelvara-cli: the program folder \"" + config.Path + L"\" does not exist\n");
    return kExitBadInput;
  }
  if (!request->dataDir.empty()) {
    config.DataPath = WithTrailingSeparator(FullPath(request->dataDir));
    config.ConfigFile = config.DataPath + L"Config.ini";
  } else {
    const TDataFolder data = ChooseDataFolder(config.Path, HostAppDataFolder());
    config.DataPath = data.DataPath;
    config.ConfigFile = data.ConfigFile;
  }
  ProgressLine progress(stderr, host.IsErrorStreamTerminal());
  TZipOptions options;
  // The percentage is done*100/total, and an empty total shows as 100%: for example, 50 done of
  // 200 gives 25%.
  options.progress = [&progress](std::uint64_t done, std::uint64_t total) {
    progress.ShowThrottled(L"Packing the program folder: " + std::to_wstring(total == 0 ? 100 : done * 100 / total) +
                           L"%");
  };
  TZipError zipError;
  const std::wstring zipFile = FullPath(request->zipFile);
  const bool made = CreatePortableZip(config, zipFile, options, zipError);
  // The progress line is cleared before either final message, so neither message is printed over
  // it.
  progress.Clear();
  if (!made) {
    Print(stderr, L"kelvara-cli: the portable copy \"" + zipFile + L"\" was not made: " + zipError.message + L"\n");
    return kExitBadInput;
  }
  Print(stdout, L"The portable copy was written to " + zipFile + L"\n");
  return kExitDone;
}

}  // namespace kelvara::cli
