// kelvara-cli's full backups, the backup list and restore points:
//   backup [SOURCE] [--backup-dir DIR]      a full backup (.rbk); on a
//                                           snapshot the loaded registry
//                                           is the export
//   restore FILE.rbk                        a full restore (merges)
//   backups [--backup-dir DIR] [--json]     the backup list
//   restore-point create|list [--json]
#pragma once

#include "cli/CliArguments.h"
#include "cli/RegistrySource.h"

namespace kelvara::cli {

int FullBackupCommand(const CliArguments& args, const RegistrySource& source);
int FullRestoreCommand(const std::wstring& archive, const CliArguments& args, const RegistrySource& source);
int BackupsCommand(const CliArguments& args, const RegistrySource& source);
int RestorePointCommand(const CliArguments& args);

}  // namespace kelvara::cli
