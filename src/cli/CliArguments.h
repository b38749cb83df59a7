// The command line of kelvara-cli: one command and its options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scanner/uDefines.h"

namespace kelvara::cli {

enum class Command { Scan, Clean, Restore, Auto, Categories, Help, Version, Backup, Backups, RestorePoint };

struct DriveOption {
  wchar_t letter = L'C';
  std::wstring folder;
};

// A hive file and the key it is mounted as ("HKLM\SOFTWARE", "HKU\<SID>",
// "HKU\<SID>_Classes").
struct HiveOption {
  std::wstring root;
  std::wstring file;
};

struct CliArguments {
  Command command = Command::Help;
  // Where the examined registry comes from: registry exports, or hive
  // files (single ones, or those of a mounted Windows system volume).
  std::vector<std::wstring> registryFiles;
  std::vector<HiveOption> hives;
  std::wstring windowsDir;
  std::vector<DriveOption> drives;
  std::wstring user;
  std::optional<std::pair<unsigned, unsigned>> os;
  std::optional<bool> x64;
  bool noAdmin = false;
  // Selection.
  TScanLevel level = slNormal;
  std::vector<TScanType> categories;
  std::vector<std::wstring> excludes;
  std::vector<std::wstring> users;
  bool allUsers = false;
  // Cleaning.
  bool all = false;
  bool noBackup = false;
  std::wstring backupDir;
  std::wstring outFile;
  std::wstring fixScript;
  // Cleaning again after a re-scan until nothing more is selected, at
  // most `maxRounds` cleans.
  bool untilStable = false;
  int maxRounds = 5;
  // The backups restore imports, as given.
  std::vector<std::wstring> backupsToRestore;
  bool json = false;
  std::wstring dataDir;
  std::wstring restorePointAction;  // "create" or "list"

  // Whether the registry is a snapshot read from files.
  [[nodiscard]] bool ReadsSnapshot() const noexcept {
    return !registryFiles.empty() || !hives.empty() || !windowsDir.empty();
  }
};

// Parses `args` (without the program name). On a usage error (also no
// command at all, and an --exclude pattern that matches every location)
// returns nullopt and sets `error` to a message naming the offending
// argument.
std::optional<CliArguments> ParseArguments(const std::vector<std::wstring>& args, std::wstring& error);

// The usage text printed for "help" and after a usage error.
std::wstring UsageText();

}  // namespace kelvara::cli
