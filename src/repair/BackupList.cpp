/*
 * Finds the backup files in a folder and orders them, gives each backup type its display text, and
 * checks a .reg file for deletions before it is restored. It also removes a backup together with
 * its [RestoreData] entry. ListBackupFolder fills TRestoreData entries that SortNewestFirst then
 * orders. Lookups and removals in the caller's index both go through RestoreDataKey on the bare
 * file name. HoldsDeletions runs the .reg parser with a sink that only counts.
 */
#include "repair/BackupList.h"

#include <algorithm>
#include <string_view>

#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegFileParser.h"
#include "registry/RegImport.h"
#include "repair/LocalTime.h"

namespace kelvara {
namespace {

// Counts the deletions of a .reg file.
class DeletionCounter final : public RegFileSink {
 public:
  void BeginKey(std::size_t, platform::HKey, std::wstring_view) override {}
  void DeleteKey(std::size_t, platform::HKey, std::wstring_view) override { ++deletions; }
  void SetValue(std::size_t, std::wstring_view, std::uint32_t, std::span<const std::uint8_t>) override {}
  void DeleteValue(std::size_t, std::wstring_view) override { ++deletions; }
  std::size_t deletions = 0;
};

// Compares everything from the last dot: "x.regx" gives ".regx" and does not match ".reg", and a
// name without any dot never matches.
bool HasExtension(const std::wstring& name, const wchar_t* extension) {
  const std::size_t dot = name.find_last_of(L'.');
  return dot != std::wstring::npos && SameText(name.substr(dot), extension);
}

}  // namespace

std::wstring RestoreDataKey(const std::wstring& fileName) {
  // "backup1.reg" (11 characters) gives "backup1"; a name of seven characters or fewer, such as
  // "a.reg", is returned unchanged.
  return fileName.size() > 7 ? fileName.substr(0, fileName.size() - 4) : fileName;
}

void ListBackupFolder(const std::wstring& folder, const TMemIniFile& index, TRestoreDataList& list) {
  platform::HostFilesApi& files = platform::HostFiles();
  std::vector<platform::HostFileInfo> items;
  // A missing or unlistable folder leaves list as it was.
  if (!files.FolderExists(folder) || !files.ListFolder(folder, items)) return;
  const std::wstring prefix = WithTrailingSeparator(folder);
  // Two passes over the same listing put every .rbk entry ahead of every .reg one.
  for (const wchar_t* extension : {L".rbk", L".reg"}) {
    for (const auto& item : items) {
      if (item.isFolder || !HasExtension(item.name, extension)) continue;
      auto entry = std::make_unique<TRestoreData>();
      entry->FileName = prefix + item.name;
      entry->CreateTime = UnixToLocalDateTime(item.creationTimeUnix);
      if (std::wstring_view(extension) == L".rbk") {
        entry->BackupType = bkManual;
        entry->SequenceNumber = 0;
      } else {
        entry->BackupType = bkAuto;
        entry->SequenceNumber = -1;
        // A per-fix backup with no [RestoreData] entry counts 0 problems.
        entry->Problems = index.ReadInteger(L"RestoreData", RestoreDataKey(item.name), 0);
      }
      list.push_back(std::move(entry));
    }
  }
}

void SortNewestFirst(TRestoreDataList& list) {
  // The file-name tie-break makes the order independent of the order the folder was listed in.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (a->CreateTime != b->CreateTime) return a->CreateTime > b->CreateTime;
    return a->FileName > b->FileName;
  });
}

std::wstring BackupTypeText(TBackupType type) {
  switch (type) {
    case bkAuto:
      return LangLookup(L"Message", L"bkAuto", L"Automatic backup");
    case bkManual:
      return LangLookup(L"Message", L"bkManual", L"Manual bakup");
    case bkSys:
      return LangLookup(L"Message", L"bkSys", L"System restore point");
  }
  // A value outside the three enumerators gives an empty text.
  return {};
}

bool HoldsDeletions(const std::wstring& fileName, std::wstring& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadRegFileBytes(fileName, bytes, error)) return false;
  DeletionCounter counter;
  RegSyntaxError syntax;
  ParseRegFile(bytes, counter, syntax);
  // Any DeleteKey or DeleteValue the parser reports marks the file. A read failure also returns
  // false, with error as ReadRegFileBytes left it.
  if (counter.deletions == 0) return false;
  error = L"\"" + fileName + L"\" deletes registry keys or values: it is not one of the program's backups and is " +
          L"not restored.";
  return true;
}

bool RemoveBackupFile(const TRestoreData& entry, TMemIniFile& index, std::wstring& error) {
  platform::HostFilesApi& files = platform::HostFiles();
  // An absent file counts as removed. The second existence check treats a delete that reported
  // success but left the file behind as a failure.
  if (files.FileExists(entry.FileName) &&
      (!files.ForceDeleteFile(entry.FileName) || files.FileExists(entry.FileName))) {
    error = L"The backup \"" + entry.FileName + L"\" cannot be deleted.";
    return false;
  }
  const std::size_t slash = entry.FileName.find_last_of(files.Separator());
  // The index key is built from the bare file name, the same way ListBackupFolder built it from
  // item.name.
  const std::wstring name = slash == std::wstring::npos ? entry.FileName : entry.FileName.substr(slash + 1);
  index.DeleteKey(L"RestoreData", RestoreDataKey(name));
  return true;
}

}  // namespace kelvara
