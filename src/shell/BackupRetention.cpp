/*
 * Recognizes the program's own backup file names and deletes aged ".reg" backups. IsStamp checks a
 * date-time stamp with the digit-group reader DigitGroups. IsBackupFileName accepts a bare stamp
 * or a stamp after a name. RemoveOldBackups uses that test only in a user-chosen folder, together
 * with the [RestoreData] index, so that foreign files are kept.
 */
#include "shell/BackupRetention.h"

#include <cwctype>
#include <vector>

#include "config/DataFolders.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara {
namespace {

// Reads `count` groups of digits separated by `separator` from `text` at
// `i`; each group has 1 to `maxDigits` digits.
bool DigitGroups(const std::wstring& text, std::size_t& i, int count, wchar_t separator, int maxDigits) {
  for (int group = 0; group < count; ++group) {
    if (group > 0) {
      if (i >= text.size() || text[i] != separator) return false;
      ++i;
    }
    int digits = 0;
    // Digits are capped at maxDigits, so "12345" with a cap of 4 stops before '5' and then fails
    // on the missing separator.
    while (i < text.size() && std::iswdigit(text[i]) && digits < maxDigits) {
      ++i;
      ++digits;
    }
    if (digits == 0) return false;
  }
  return true;
}

bool IsStamp(const std::wstring& text) {
  std::size_t i = 0;
  // "2019-5-3 14-7-9-45": three groups of up to 4 digits, a blank, then four groups of up to 3
  // digits that must end the text.
  if (!DigitGroups(text, i, 3, L'-', 4) || i >= text.size() || text[i] != L' ') return false;
  ++i;
  return DigitGroups(text, i, 4, L'-', 3) && i == text.size();
}

}  // namespace

bool IsBackupFileName(const std::wstring& baseName) {
  if (IsStamp(baseName)) return true;
  // The computer name may hold blanks of its own: the stamp is the last two words.
  const std::size_t last = baseName.rfind(L' ');
  // A blank at position 0 leaves no room for a name and a date, and it would make last - 1 wrap.
  if (last == std::wstring::npos || last == 0) return false;
  const std::size_t before = baseName.rfind(L' ', last - 1);
  if (before == std::wstring::npos || before == 0) return false;
  // For "PC 1 2019-5-3 14-7-9-45", before is the blank after "1", and the tested text is "2019-5-3
  // 14-7-9-45".
  return IsStamp(baseName.substr(before + 1));
}

int RemoveOldBackups(const TConfig& config, TMemIniFile& configObject, std::int64_t nowUnix) {
  std::int64_t days = 0;
  if (config.ClearBackup == dbWeekly) days = 7;
  if (config.ClearBackup == dbMonthly) days = 30;
  // Any setting other than weekly or monthly deletes nothing.
  if (days == 0) return 0;
  platform::HostFilesApi& files = platform::HostFiles();
  const std::wstring folder = WithTrailingSeparator(config.BackupDir);
  if (!files.FolderExists(folder)) return 0;
  const bool ownFolder = SameText(folder, DefaultBackupDir(config.DataPath));
  std::vector<platform::HostFileInfo> entries;
  if (!files.ListFolder(folder, entries)) return 0;
  int deleted = 0;
  for (const auto& entry : entries) {
    if (entry.isFolder || !LowerCase(entry.name).ends_with(L".reg")) continue;
    // The age must exceed the period strictly: with weekly (604800 s), a file exactly 7 days old
    // is kept.
    if (entry.creationTimeUnix <= 0 || nowUnix - entry.creationTimeUnix <= days * 86400) continue;
    const std::wstring key = RestoreDataKey(entry.name);
    // Dropping 4 characters removes ".reg", which the ends_with check guarantees.
    const std::wstring base = entry.name.substr(0, entry.name.size() - 4);
    if (!ownFolder && !configObject.ValueExists(L"RestoreData", key) && !IsBackupFileName(base)) continue;
    platform::HostFileError error;
    if (!files.DeleteFile(folder + entry.name, error)) continue;
    // The index entry goes only after the file is really deleted, so a failed delete keeps both.
    configObject.DeleteKey(L"RestoreData", key);
    ++deleted;
  }
  return deleted;
}

}  // namespace kelvara
