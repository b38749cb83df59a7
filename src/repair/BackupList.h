// The list of backups the user can go back to: per-fix backups (".reg"),
// full backups (".rbk") and system restore points, and the [RestoreData]
// index that records how many problems each per-fix backup handled.
//
// Folders are listed whole and names compared by their extension exactly:
// a search for "*.reg" also matches short 8.3 aliases (so "x.regx"), as
// Wine and NTFS do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/DateTime.h"
#include "config/MemIniFile.h"

namespace kelvara {

enum TBackupType { bkAuto, bkManual, bkSys };

struct TRestoreData {
  TDateTime CreateTime = 0;
  std::wstring FileName;  // full path; empty for restore points
  TBackupType BackupType = bkAuto;
  std::wstring Dec;  // restore point description
  std::int64_t SequenceNumber = 0;
  std::int32_t Problems = 0;
};

using TRestoreDataList = std::vector<std::unique_ptr<TRestoreData>>;

// The [RestoreData] key of a backup file name (without folder): names of
// more than seven characters lose their last four ("x.reg" -> "x").
std::wstring RestoreDataKey(const std::wstring& fileName);

// Appends the ".rbk" and then the ".reg" files of `folder` (nothing when
// it does not exist); problem counts come from [RestoreData] of `index`.
void ListBackupFolder(const std::wstring& folder, const TMemIniFile& index, TRestoreDataList& list);
// Newest first; equal times by file name, descending.
void SortNewestFirst(TRestoreDataList& list);
// "Automatic backup", "Manual bakup" or "System restore point".
std::wstring BackupTypeText(TBackupType type);

// True when the ".reg" file deletes keys or values ("[-...]", "x"=-): a fix
// script, not a backup; restoring it would delete registry data.
bool HoldsDeletions(const std::wstring& fileName, std::wstring& error);

// Deletes a backup file (attributes cleared first) and its index key.
// A file that exists but cannot be deleted keeps its key; `error` names it.
bool RemoveBackupFile(const TRestoreData& entry, TMemIniFile& index, std::wstring& error);

}  // namespace kelvara
