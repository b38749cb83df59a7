// The name of a backup file without folder and extension: the computer
// name, one blank and the local date and time ("PC-1 2019-5-3 14-7-9-45"),
// or the date and time alone when the computer has no name usable in a
// file name. Per-fix and full backups are named alike.
#pragma once

#include <string>

#include "sysutil/TextFormat.h"

namespace kelvara {

// `computerName` empty gives the stamp alone.
std::wstring MakeBackupName(const std::wstring& computerName, const TDateTimeParts& time);
// The name for a backup made now, from the registry's computer name.
std::wstring NewBackupName();
// The name for a backup made now, claimed in `folder` (which exists): its
// file `folder` + name + `extension` is created empty here, which fails
// when the file exists, so two cleans in the same millisecond, in one
// process or two, never get one name and no backup is ever replaced by a
// newer one; a later millisecond's name is tried then. The caller writes
// the backup over the empty file, or deletes it when it writes none.
std::wstring ClaimBackupName(const std::wstring& folder, const std::wstring& extension);
// The local date and time now, to the millisecond.
TDateTimeParts LocalTimeNow();

}  // namespace kelvara
