/*
 * Gathers the registry keys and values a clean is about to remove, grouped by root. It then writes
 * those that still exist as one registry export, which undoes the clean when imported. Add is
 * called for each location before Write. Each root's keys keep their first-seen order, and an
 * upper-cased index lets key and value names match regardless of case. A HKEY_CLASSES_ROOT
 * location is recorded under whichever of the user and machine Classes keys holds it.
 */
#include "repair/CleanBackup.h"

#include <exception>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegExport.h"
#include "registry/RegFun.h"

namespace kelvara {
namespace {

// Where the two hives keep the classes HKEY_CLASSES_ROOT merges.
constexpr wchar_t kUserClasses[] = L"Software\\Classes";
constexpr wchar_t kMachineClasses[] = L"SOFTWARE\\Classes";

std::wstring WithoutTrailingBackslash(const std::wstring& key) {
  // Drops one trailing backslash, so "Software\X\" and "Software\X" are recorded as the same key.
  if (!key.empty() && key.back() == L'\\') return key.substr(0, key.size() - 1);
  return key;
}

}  // namespace

bool PrepareBackupFolder(const std::wstring& folder, std::wstring& error) {
  if (folder.empty()) {
    error = L"No folder was given for the backup.";
    return false;
  }
  platform::HostFilesApi& files = platform::HostFiles();
  platform::HostFileError failure;
  // An existing folder is accepted as is; otherwise CreateFolders must succeed, and its message
  // becomes error.
  if (!files.FolderExists(folder) && !files.CreateFolders(folder, failure)) {
    error = failure.message;
    return false;
  }
  return true;
}

TCleanBackup::RootSections& TCleanBackup::SectionsOf(platform::HKey root) {
  // Linear search over the roots seen so far; a new root gets an empty entry at the end.
  for (RootSections& sections : roots_) {
    if (sections.root == root) return sections;
  }
  roots_.push_back({root, {}, {}});
  return roots_.back();
}

void TCleanBackup::Add(const TRegData& location) {
  // Only key and value removals are backed up; other removal types add nothing.
  if (location.RemoveType != rfKey && location.RemoveType != rfValue) return;
  const std::wstring key = WithoutTrailingBackslash(location.key);
  if (location.root == platform::kHkeyClassesRoot) {
    AddClasses(key, location);
  } else {
    AddKey(location.root, key, location);
  }
}

void TCleanBackup::AddClasses(const std::wstring& key, const TRegData& location) {
  // Key "CLSID\Foo" becomes "Software\Classes\CLSID\Foo" under HKEY_CURRENT_USER and
  // "SOFTWARE\Classes\CLSID\Foo" under HKEY_LOCAL_MACHINE. Each is kept only where it exists now,
  // so a key present in both hives is backed up twice, and one present in neither adds nothing.
  const std::wstring userKey = key.empty() ? std::wstring(kUserClasses) : kUserClasses + (L"\\" + key);
  const std::wstring machineKey = key.empty() ? std::wstring(kMachineClasses) : kMachineClasses + (L"\\" + key);
  if (RegKeyExistsEx(platform::kHkeyCurrentUser, userKey)) AddKey(platform::kHkeyCurrentUser, userKey, location);
  if (RegKeyExistsEx(platform::kHkeyLocalMachine, machineKey)) {
    AddKey(platform::kHkeyLocalMachine, machineKey, location);
  }
}

void TCleanBackup::AddKey(platform::HKey root, const std::wstring& key, const TRegData& location) {
  RootSections& sections = SectionsOf(root);
  // Maps the upper-cased key to the position a new section will take, so "Software\X" and
  // "SOFTWARE\x" share one section under the first spelling seen.
  const auto [found, isNew] = sections.byUpperKey.try_emplace(UpperCase(key), sections.keys.size());
  if (isNew) sections.keys.push_back({key, false, {}, {}});
  KeySection& section = sections.keys[found->second];
  // Once the whole key is exported, its single values are already covered.
  if (section.wholeKey) return;
  if (location.RemoveType == rfKey) {
    section.wholeKey = true;
    // A whole-key removal supersedes the values recorded so far.
    section.values.clear();
    section.upperValues.clear();
    return;
  }
  // Values are deduplicated by upper-cased name: "Run" followed by "RUN" keeps only "Run".
  if (section.upperValues.insert(UpperCase(location.value)).second) section.values.push_back(location.value);
}

std::size_t TCleanBackup::KeyCount() const noexcept {
  std::size_t count = 0;
  // Counts every recorded section, including any whose key is gone by the time Write runs.
  for (const RootSections& sections : roots_) count += sections.keys.size();
  return count;
}

bool TCleanBackup::Write(const std::wstring& fileName, std::wstring& error) const {
  bool exported = false;
  try {
    for (const RootSections& sections : roots_) {
      for (const KeySection& section : sections.keys) {
        // The export writes the key line of a missing key too, and
        // importing that line would create a key the clean never removed.
        if (!RegKeyExistsEx(sections.root, section.key)) continue;
        // A null value list exports the whole key; otherwise only the listed values are exported.
        ExportRegKey(sections.root, section.key, section.wholeKey ? nullptr : &section.values, true, fileName);
        exported = true;
      }
    }
  } catch (const std::exception& e) {
    // End the export so that the next one starts afresh, and drop the
    // incomplete file it leaves.
    try {
      ExportRegKey(0, L"", nullptr, false, fileName);
    } catch (...) {
      // Nothing more can be done; the file is removed below either way.
    }
    platform::HostFiles().ForceDeleteFile(fileName);
    error = L"Cannot build the registry export \"" + fileName + L"\": " + Widen(e.what());
    return false;
  }
  // With nothing exported, the file still gets a valid empty export.
  if (!exported) return WriteEmptyRegExport(fileName, error);
  // The call with root 0 ends the export, and any failure it has reaches error.
  return ExportRegKey(0, L"", nullptr, false, fileName, &error);
}

}  // namespace kelvara
