// Where kelvara-cli reads the registry from: the live registry of the
// machine it runs on (Windows), or a snapshot built from registry exports
// with the examined system's drives mapped to folders.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliArguments.h"

namespace kelvara::platform {
class RegistryStore;
class StoreBuilder;
}  // namespace kelvara::platform

namespace kelvara::cli {

// The hive files a snapshot was read from (Linux build only), which a
// clean or a restore writes its changes back into.
class HiveFiles {
 public:
  virtual ~HiveFiles() = default;
  // Whether every hive may be rewritten (see HiveSet::CheckReplaceable);
  // false with `error` naming the file.
  [[nodiscard]] virtual bool CheckReplaceable(std::wstring& error) const = 0;
  // Writes the snapshot's changes into the hives that changed; `written`
  // names them. False with `error` naming the file.
  virtual bool WriteBack(std::vector<std::wstring>& written, std::wstring& error) = 0;
};

// The host's application-data folder (where the data folder is made).
std::wstring HostAppDataFolder();

struct RegistrySource {
  bool snapshot = false;
  std::shared_ptr<platform::RegistryStore> store;  // the snapshot's, else null
  std::shared_ptr<HiveFiles> hives;                // the hive files read, else null
  std::wstring userSid;                            // the running user's profile in the snapshot
  std::wstring hostAppData;                        // the host's application-data folder
  std::vector<std::wstring> warnings;              // about the exports or hives, naming the file
};

// Installs the platform for `args`, reads the system facts, the
// administrator flag and the user list. Returns 0, or an exit code (2 for
// a usage error: a --data-dir that is a file, a drive folder that is
// missing, a --user or --users name no profile has; 3 for an unreadable
// or malformed export) with `error` naming the file and what is wrong.
int InstallRegistrySource(const CliArguments& args, RegistrySource& source, std::wstring& error);

// For the readers of snapshots: makes what `built` holds the examined
// machine (its user profiles, version and 64-bit flag read from it), with
// `userHives` the loaded users' keys under HKEY_USERS, the default running
// user first, and `fill` moving the trees into the new store. Returns 0
// or an exit code as InstallRegistrySource.
int InstallSnapshot(const CliArguments& args, RegistrySource& source, platform::StoreBuilder& built,
                    const std::vector<std::wstring>& userHives,
                    const std::function<bool(platform::RegistryStore&, std::wstring&)>& fill, std::wstring& error);

// Reads the hives of --windows and --hive (Linux build); as
// InstallRegistrySource.
int InstallHiveSource(const CliArguments& args, RegistrySource& source, std::wstring& error);

}  // namespace kelvara::cli
