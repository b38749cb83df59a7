/*
 * Backs the configuration tests with an in-memory file store keyed by Windows-style paths. A
 * file's folder is found by cutting its path at the last backslash, and a write succeeds only when
 * that folder is in `folders`. BackendPlatform picks the build's real backend. DiskTestFolder
 * installs that backend and makes a temporary folder on the disk, while ConfigTestPlatform
 * installs it with the host files swapped for the memory store and the locale facts wrapped. Both
 * fixtures replace the globally installed platform, and neither destructor puts the earlier one
 * back, so the last one built stays installed after it ends.
 */
#include "ConfigTestPlatform.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "config/ConfigObject.h"
#include "config/LangLookup.h"

#ifdef _WIN32
#include "platform/win32/Win32Platform.h"
#else
#include "platform/snapshot/SnapshotPlatform.h"
#endif

namespace kelvara::test {
namespace {

// Strips every trailing backslash, so "C:\Data\" and "C:\Data" name the same folder in the sets; a
// path of backslashes only becomes empty.
std::wstring WithoutTrailingSeparator(const std::wstring& path) {
  std::wstring result = path;
  while (!result.empty() && result.back() == L'\\') result.pop_back();
  return result;
}

// Cuts at the last backslash once trailing ones are ignored: "C:\Data\Config.ini" gives "C:\Data",
// "C:\Data\" gives "C:", and "C:" gives the empty string, which ends the walk in CreateFolders.
std::wstring ParentOf(const std::wstring& path) {
  const std::size_t cut = WithoutTrailingSeparator(path).rfind(L'\\');
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

platform::HostFileError Failure(const std::wstring& what) { return {true, what}; }

}  // namespace

// Registers only the direct parent as existing, not the folders above it, so a later write beside
// the file succeeds; each char becomes one byte.
void MemoryHostFiles::PutText(const std::wstring& path, const std::string& bytes) {
  folders.insert(ParentOf(path));
  files[path] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string MemoryHostFiles::Bytes(const std::wstring& path) const {
  const auto it = files.find(path);
  return it == files.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

bool MemoryHostFiles::FolderExists(const std::wstring& path) {
  return folders.count(WithoutTrailingSeparator(path)) != 0;
}

bool MemoryHostFiles::ReadFile(const std::wstring& path, std::vector<std::uint8_t>& bytes,
                               platform::HostFileError& error) {
  const auto it = files.find(path);
  // A missing file fails with the same access-denied message as one listed in `unreadable`.
  if (it == files.end() || unreadable.count(path) != 0) {
    error = Failure(L"Cannot read " + path + L": access is denied.");
    return false;
  }
  bytes = it->second;
  return true;
}

bool MemoryHostFiles::WriteFileAtomic(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                      platform::HostFileError& error) {
  // The injected failure returns before anything changes, so the file keeps its old bytes and the
  // folder check is not reached.
  if (failWrites) {
    error = Failure(L"Cannot write " + path + L": there is not enough space on the disk.");
    return false;
  }
  // Only the direct parent must exist; no folder is created here.
  if (!FolderExists(ParentOf(path))) {
    error = Failure(L"Cannot write " + path + L": the folder does not exist.");
    return false;
  }
  files[path] = bytes;
  return true;
}

bool MemoryHostFiles::AppendFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                 platform::HostFileError& error) {
  // The same folder rule as WriteFileAtomic; a missing file is created empty and then extended.
  if (failWrites || !FolderExists(ParentOf(path))) {
    error = Failure(L"Cannot append to " + path);
    return false;
  }
  auto& content = files[path];
  content.insert(content.end(), bytes.begin(), bytes.end());
  return true;
}

bool MemoryHostFiles::CreateFolders(const std::wstring& path, platform::HostFileError& error) {
  std::vector<std::wstring> chain;
  // Walks from the path up to the drive and collects each level; one level in `uncreatable` fails
  // the call before any level is added, so "C:\A\B" with "C:\A" uncreatable adds nothing.
  for (std::wstring folder = WithoutTrailingSeparator(path); !folder.empty(); folder = ParentOf(folder)) {
    if (uncreatable.count(folder) != 0) {
      error = Failure(L"Cannot create " + folder + L": access is denied.");
      return false;
    }
    chain.push_back(folder);
  }
  // All levels are added, the bare drive such as "C:" included.
  folders.insert(chain.begin(), chain.end());
  return true;
}

bool MemoryHostFiles::DeleteFile(const std::wstring& path, platform::HostFileError& error) {
  // Counts every attempt, failed ones too; tests compare it with zero to show that a failed save
  // deleted nothing.
  ++deletes;
  if (files.erase(path) == 0) {
    error = Failure(L"Cannot delete " + path);
    return false;
  }
  return true;
}

// Reports success whether or not the file was there.
bool MemoryHostFiles::ForceDeleteFile(const std::wstring& path) {
  ++deletes;
  files.erase(path);
  return true;
}

bool MemoryHostFiles::ListFolder(const std::wstring& path, std::vector<platform::HostFileInfo>& entries) {
  const std::wstring folder = WithoutTrailingSeparator(path);
  if (folders.count(folder) == 0) return false;
  entries.clear();
  for (const auto& [name, content] : files) {
    // Only direct children match, because a file two levels down has a different parent; names are
    // returned relative to the folder by skipping its length plus the separator.
    if (SameText(ParentOf(name), folder)) {
      const auto created = creationTimes.find(name);
      // A file with no entry in `creationTimes` reports 0.
      entries.push_back({name.substr(folder.size() + 1), false, content.size(), 0,
                         created == creationTimes.end() ? 0 : created->second});
    }
  }
  // Subfolders follow all files, flagged as folders with size 0.
  for (const std::wstring& sub : folders) {
    if (SameText(ParentOf(sub), folder)) entries.push_back({sub.substr(folder.size() + 1), true, 0, 0, 0});
  }
  return true;
}

bool MemoryHostFiles::GetFileInfo(const std::wstring& path, platform::HostFileInfo& info) {
  const auto it = files.find(path);
  if (it == files.end()) return false;
  // Reports no creation time, unlike ListFolder.
  info = {path.substr(ParentOf(path).size() + 1), false, it->second.size(), 0, 0};
  return true;
}

std::unique_ptr<platform::HostFileLock> MemoryHostFiles::TryLockFile(const std::wstring& path, bool& busy,
                                                                     platform::HostFileError&) {
  // The error is never set; a busy path returns null with `busy` true.
  busy = lockedElsewhere.count(path) != 0;
  return busy ? nullptr : std::make_unique<platform::HostFileLock>();
}

platform::Platform BackendPlatform() {
#ifdef _WIN32
  return platform::MakeWin32Platform();
#else
  return platform::MakeSnapshotPlatform({});
#endif
}

DiskTestFolder::DiskTestFolder(const std::wstring& prefix) {
#ifdef _WIN32
  platform::Install(platform::MakeWin32Platform());
#else
  snapshot_ = platform::MakeSnapshotFacilities({});
  platform::Install(snapshot_.Platform());
#endif
  auto& files = platform::HostFiles();
  // The random number from std::random_device keeps the folders of separate runs apart.
  folder_ = files.TempFolder() + files.Separator() + prefix + std::to_wstring(std::random_device()());
  platform::HostFileError error;
  // A failed creation throws, so the destructor never runs for this object.
  if (!files.CreateFolders(folder_, error)) throw std::runtime_error(ToUtf8(error.message));
}

DiskTestFolder::~DiskTestFolder() {
  std::error_code ignored;
  // Removes through std::filesystem rather than the installed host files, and puts errors into
  // `ignored` instead of throwing.
  std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
}

std::wstring DiskTestFolder::File(const std::wstring& name) const {
  return folder_ + platform::HostFiles().Separator() + name;
}

ConfigTestPlatform::ConfigTestPlatform(std::shared_ptr<platform::RegistryApi> registry) {
  platform::Platform p = BackendPlatform();
  // Without a given registry, the backend's registry stays.
  if (registry) p.registry = std::move(registry);
  // The wrapper keeps the backend's system object and passes every fact through except the decimal
  // separator, the UI language and the date and time texts, which come back empty.
  system = std::make_shared<LocaleSystem>(p.system);
  p.system = system;
  p.hostFiles = files;
  platform::Install(std::move(p));
  // Only these two folders exist at first, and not their parents; tests that write elsewhere, such
  // as under C:\Data, insert that folder themselves.
  files->folders.insert({L"C:\\Program Files\\Kelvara", L"C:\\Users\\User\\AppData\\Roaming"});
  ResetConfigObject();
  ResetLanguages();
}

ConfigTestPlatform::~ConfigTestPlatform() {
  // The installed platform stays in place; only the config object and the languages are forgotten.
  ResetConfigObject();
  ResetLanguages();
}

std::string Utf16File(const std::wstring& text) {
  const std::vector<std::uint8_t> bytes = ToUtf16LeBytes(text, false);
  // Prepends the FF FE mark itself, then appends the little-endian bytes as chars.
  return std::string("\xFF\xFE") + std::string(bytes.begin(), bytes.end());
}

}  // namespace kelvara::test
