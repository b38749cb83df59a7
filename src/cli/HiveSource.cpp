// kelvara-cli over hive files (Linux build): the hives of a mounted Windows
// system volume (--windows DIR) or single hive files (--hive ROOT=FILE)
// become the snapshot, and a clean or a restore writes its changes back
// into them.
//
// --windows DIR reads DIR/Windows/System32/config/SOFTWARE and SYSTEM, then
// every profile of ProfileList: its NTUSER.DAT as HKU\<SID> and its
// AppData/Local/Microsoft/Windows/UsrClass.dat as HKU\<SID>_Classes, the
// profile folder (ProfileImagePath) taken on DIR for drive C: and through
// --drive for other letters; names are matched without regard to case.
// The running user is, unless --user names one, the profile whose
// NTUSER.DAT was written last (the time in the hive's header), which is
// the user who used the machine last; hivex keeps that time when it
// rewrites a hive, so a restore after a clean picks the same user.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "cli/MachineFacts.h"
#include "cli/RegistrySource.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/hives/HiveSet.h"
#include "platform/snapshot/DriveMapFiles.h"
#include "platform/snapshot/RegistryStore.h"

namespace kelvara::cli {
namespace {

// Test hook: the number of hives after whose replacement the process ends
// at once, as a crash between two hives would end it.
constexpr char kStopAfterHivesVariable[] = "KELVARA_STOP_AFTER_HIVES";

class OfflineHiveFiles final : public HiveFiles {
 public:
  OfflineHiveFiles(platform::HiveSet hives, std::shared_ptr<platform::RegistryStore> store)
      : hives_(std::move(hives)), store_(std::move(store)) {}
  [[nodiscard]] bool CheckReplaceable(std::wstring& error) const override { return hives_.CheckReplaceable(error); }
  bool WriteBack(std::vector<std::wstring>& written, std::wstring& error) override {
    const char* stopAfter = std::getenv(kStopAfterHivesVariable);
    const long limit = stopAfter != nullptr ? std::strtol(stopAfter, nullptr, 10) : 0;
    long replaced = 0;
    return hives_.WriteBack(
        *store_,
        [limit, &replaced](const std::wstring&) {
          if (limit > 0 && ++replaced == limit) std::_Exit(137);
        },
        written, error);
  }

 private:
  platform::HiveSet hives_;
  std::shared_ptr<platform::RegistryStore> store_;
};

// Where --hive ROOT mounts its file; false when ROOT is not HKLM\NAME or
// HKU\NAME.
bool ParseHiveRoot(const std::wstring& root, platform::HiveMount& mount) {
  const std::size_t slash = root.find(L'\\');
  if (slash == std::wstring::npos) return false;
  const std::wstring base = root.substr(0, slash);
  std::wstring name = root.substr(slash + 1);
  while (!name.empty() && name.back() == L'\\') name.pop_back();
  if (name.empty() || name.find(L'\\') != std::wstring::npos) return false;
  if (SameText(base, L"HKLM") || SameText(base, L"HKEY_LOCAL_MACHINE")) {
    mount.base = platform::KeyBase::Machine;
    mount.parts = {ToUtf16(name)};
    return true;
  }
  if (!SameText(base, L"HKU") && !SameText(base, L"HKEY_USERS")) return false;
  mount.base = platform::KeyBase::Users;
  if (EndsWithText(name, L"_Classes") && name.size() > 8) {
    mount.parts = {ToUtf16(name.substr(0, name.size() - 8)), u"Software", u"Classes"};
  } else {
    mount.parts = {ToUtf16(name)};
  }
  return true;
}

// A profile folder as stored (often through %SystemDrive%) as a Windows
// path with a drive letter; nullopt for other variables.
std::optional<std::wstring> ProfileFolder(std::wstring path) {
  path = ReplaceAllText(path, L"%SystemDrive%", L"C:");
  path = ReplaceAllText(path, L"%SystemRoot%", L"C:\\Windows");
  path = ReplaceAllText(path, L"%windir%", L"C:\\Windows");
  if (path.find(L'%') != std::wstring::npos || path.size() < 3 || path[1] != L':') return std::nullopt;
  return path;
}

std::wstring HostName(const std::filesystem::path& path) { return FromUtf8(path.string()); }

// Reads the hives of a Windows system volume into `builder`.
int LoadWindowsVolume(const CliArguments& args, platform::HiveSet& hives, platform::StoreBuilder& builder,
                      std::vector<std::pair<std::uint64_t, std::wstring>>& users, std::vector<std::wstring>& warnings,
                      std::wstring& error) {
  std::map<wchar_t, platform::DriveMapping> drives;
  for (const DriveOption& drive : args.drives) drives[drive.letter] = platform::DriveMapping{drive.folder};
  drives[L'C'] = platform::DriveMapping{args.windowsDir};  // the volume's own profiles lie on it
  platform::DriveMapFiles volume(drives);
  for (const wchar_t* name : {L"SOFTWARE", L"SYSTEM"}) {
    const auto file = volume.HostPath(std::wstring(L"C:\\Windows\\System32\\config\\") + name);
    if (!file) {
      error = L"--windows \"" + args.windowsDir + L"\": no Windows/System32/config/" + name +
              L" there; is it the root of a Windows system volume?";
      return 3;
    }
    platform::HiveMount mount;
    mount.base = platform::KeyBase::Machine;
    mount.parts = {ToUtf16(name)};
    mount.fileName = HostName(*file);
    if (!hives.Load(std::move(mount), builder, error)) return 3;
  }
  for (const auto& [sid, imagePath] : ReadMachineFacts(builder).profiles) {
    if (sid.size() <= 8) continue;  // the service accounts have no profile of their own
    const std::optional<std::wstring> folder = ProfileFolder(imagePath);
    const auto userHive = folder ? volume.HostPath(*folder + L"\\NTUSER.DAT") : std::nullopt;
    if (!userHive) {
      warnings.push_back(L"the profile " + sid + L" (" + imagePath + L") has no NTUSER.DAT here; it is left out");
      continue;
    }
    platform::HiveMount user;
    user.base = platform::KeyBase::Users;
    user.parts = {ToUtf16(sid)};
    user.fileName = HostName(*userHive);
    if (!hives.Load(std::move(user), builder, error)) return 3;
    users.emplace_back(hives.Mounts().back().header.lastWritten, sid);
    if (const auto classes = volume.HostPath(*folder + L"\\AppData\\Local\\Microsoft\\Windows\\UsrClass.dat")) {
      platform::HiveMount mount;
      mount.base = platform::KeyBase::Users;
      mount.parts = {ToUtf16(sid), u"Software", u"Classes"};
      mount.fileName = HostName(*classes);
      if (!hives.Load(std::move(mount), builder, error)) return 3;
    }
  }
  return 0;
}

}  // namespace

int InstallHiveSource(const CliArguments& args, RegistrySource& source, std::wstring& error) {
  CliArguments effective = args;
  platform::HiveSet hives;
  auto builder = std::make_unique<platform::StoreBuilder>();
  std::vector<std::pair<std::uint64_t, std::wstring>> users;  // last written, SID
  std::vector<platform::HiveMount> single;
  for (const HiveOption& option : args.hives) {
    platform::HiveMount mount;
    if (!ParseHiveRoot(option.root, mount)) {
      error = L"--hive " + option.root + L"=" + option.file +
              L": the root must be HKLM\\NAME, HKU\\<SID> or HKU\\<SID>_Classes";
      return 2;
    }
    mount.fileName = option.file;
    single.push_back(std::move(mount));
  }
  // A hive mounted inside another one is loaded after it.
  std::stable_sort(single.begin(), single.end(),
                   [](const auto& a, const auto& b) { return a.parts.size() < b.parts.size(); });
  try {
    if (!args.windowsDir.empty()) {
      if (!platform::HostFiles().FolderExists(args.windowsDir)) {
        error = L"--windows \"" + args.windowsDir + L"\": the folder does not exist";
        return 2;
      }
      const bool driveGiven = std::any_of(args.drives.begin(), args.drives.end(),
                                          [](const DriveOption& drive) { return drive.letter == L'C'; });
      if (!driveGiven) effective.drives.push_back({L'C', args.windowsDir});
      if (const int code = LoadWindowsVolume(args, hives, *builder, users, source.warnings, error); code != 0) {
        return code;
      }
    }
    for (platform::HiveMount& mount : single) {
      const bool profile = mount.base == platform::KeyBase::Users && mount.parts.size() == 1;
      if (!hives.Load(std::move(mount), *builder, error)) return 3;
      if (profile)
        users.emplace_back(hives.Mounts().back().header.lastWritten, FromUtf16(hives.Mounts().back().parts[0]));
    }
  } catch (const std::bad_alloc&) {
    error = L"memory ran out while reading the hive files";
    return 3;
  }
  for (const platform::HiveMount& mount : hives.Mounts()) {
    if (mount.header.HasPendingLog()) {
      source.warnings.push_back(L"\"" + mount.fileName +
                                L"\" was not closed cleanly and its transaction log holds changes not yet in it: "
                                L"recent changes may be missing, and a clean will not change it");
    } else if (!mount.header.CleanlyClosed()) {
      source.warnings.push_back(
          L"\"" + mount.fileName +
          L"\" was not closed cleanly (no transaction log lies beside it to hold what is missing)");
    }
  }
  std::stable_sort(users.begin(), users.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::wstring> userHives;
  for (const auto& [written, sid] : users) {
    if (StartsWithText(sid, L"S-1-5-21-")) userHives.push_back(sid);
  }
  const int code = InstallSnapshot(
      effective, source, *builder, userHives,
      [&builder](platform::RegistryStore& store, std::wstring& fillError) {
        if (store.AdoptTrees(*builder) == 0) return true;
        fillError = L"the hives could not become the registry";
        return false;
      },
      error);
  if (code == 0) source.hives = std::make_shared<OfflineHiveFiles>(std::move(hives), source.store);
  return code;
}

}  // namespace kelvara::cli
