// Removing old per-fix backups when the main window closes.
#pragma once

#include <cstdint>
#include <string>

#include "config/MemIniFile.h"
#include "config/uConfig.h"
#include "repair/BackupList.h"

namespace kelvara {

// A file name (without folder and ".reg") of the program's backup form:
// an optional computer name and a blank, then year-month-day
// hour-minute-second-milliseconds, as "PC-1 2019-5-3 14-7-9-45".
bool IsBackupFileName(const std::wstring& baseName);

// Deletes the "*.reg" files of `config.BackupDir` whose creation lies more
// than 7 (dbWeekly) or 30 (dbMonthly) days before `nowUnix` (UTC), and
// removes each deleted file's [RestoreData] entry from `configObject`;
// dbNever deletes nothing. In the default backup folder (data folder +
// "Backup") every such file is the program's; in a folder the user chose,
// only the program's backups go: files indexed in [RestoreData] or named in
// the backup form, so the user's own exports there stay. A file whose
// creation time cannot be read is kept. Returns the number deleted.
int RemoveOldBackups(const TConfig& config, TMemIniFile& configObject, std::int64_t nowUnix);

}  // namespace kelvara
