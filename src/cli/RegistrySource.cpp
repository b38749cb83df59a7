/*
 * Sets up the platform through which the command reads the registry, then checks the arguments
 * against it. Without a snapshot option, the Windows build installs the live platform, then loads
 * the system utilities, the administrator flag and the user list; other builds refuse. With
 * exports, a reader platform is installed first, the drive mappings are checked, and each export
 * is read once. InstallSnapshot then replaces that platform with one whose store describes the
 * examined machine. Exit code 2 marks usage errors and 3 marks unreadable input.
 */
#include "cli/RegistrySource.h"

#include "cli/MachineFacts.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "platform/snapshot/StoreBuilder.h"
#include "registry/RegSnapshot.h"
#include "scanner/UserProfiles.h"
#include "sysutil/AdminFlag.h"
#include "sysutil/SystemStartup.h"
#ifdef _WIN32
#include "platform/win32/Win32Platform.h"
#endif

namespace kelvara::cli {
namespace {

// Trailing slashes are trimmed first, so "dir\sub\" and "dir\sub" both give "sub"; a path with no
// separator comes back whole.
std::wstring LastFolder(const std::wstring& path) {
  std::wstring p = path;
  while (!p.empty() && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
  const std::size_t slash = p.find_last_of(L"\\/");
  return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

// The data folder given is a file: a usage error for every command, before
// anything is read.
bool DataFolderIsAFile(const CliArguments& args, std::wstring& error) {
  if (args.dataDir.empty() || !platform::HostFiles().FileExists(args.dataDir)) return false;
  error = L"--data-dir \"" + args.dataDir + L"\" is a file, not a folder";
  return true;
}

std::wstring UnknownUser(const std::wstring& option, const std::wstring& name, const std::vector<std::wstring>& known) {
  std::wstring text = option + L": no user profile is named \"" + name + L"\"";
  if (known.empty()) return text + L" (the registry holds none)";
  text += L" (profiles:";
  // The known names follow a space and are separated by commas, as in "(profiles: a, b)".
  for (std::size_t i = 0; i < known.size(); ++i) text += (i == 0 ? L" " : L", ") + known[i];
  return text + L")";
}

// Every name of --users is a profile of the user list (empty names are
// dropped when the option is read).
bool UsersAreKnown(const CliArguments& args, std::wstring& error) {
  std::vector<std::wstring> known;
  for (const TUserInfo& user : UserList()) known.push_back(user.UserName);
  for (const std::wstring& name : args.users) {
    // Names are compared without regard to case, through SameText, against the user list loaded
    // just before.
    if (std::none_of(known.begin(), known.end(), [&name](const std::wstring& k) { return SameText(k, name); })) {
      error = UnknownUser(L"--users", name, known);
      return false;
    }
  }
  return true;
}

}  // namespace

std::wstring HostAppDataFolder() {
#ifdef _WIN32
  return platform::MakeWin32Platform().system->SpecialFolder(26);
#else
  // An XDG_DATA_HOME that is set and not empty is used as it is; otherwise HOME, or "." when HOME
  // is unset, with "/.local/share" appended.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return FromUtf8(xdg);
  const char* home = std::getenv("HOME");
  return FromUtf8(home != nullptr ? home : ".") + L"/.local/share";
#endif
}

int InstallRegistrySource(const CliArguments& args, RegistrySource& source, std::wstring& error) {
  source.hostAppData = HostAppDataFolder();
  if (!args.ReadsSnapshot()) {
#ifdef _WIN32
    platform::Install(platform::MakeWin32Platform());
    if (DataFolderIsAFile(args, error)) return 2;
    InitSystemUtilities();
    InitIsAdmin();
    // --no-admin overrides whatever InitIsAdmin detected, so the run acts as a non-administrator.
    if (args.noAdmin) SetIsAdmin(false);
    LoadUserList();
    return UsersAreKnown(args, error) ? 0 : 2;
#else
    error = L"--registry FILE.reg, --hive ROOT=FILE or --windows DIR is required: this build examines exports or hives";
    return 2;
#endif
  }
  source.snapshot = true;
  // The exports are read through the host files before the machine they
  // describe is built.
  platform::SnapshotSettings readerSettings;
  // Default settings give a platform through which the export files can be read; InstallSnapshot
  // replaces it once the machine is known.
  platform::Install(platform::MakeSnapshotPlatform(std::move(readerSettings)));
  if (DataFolderIsAFile(args, error)) return 2;
  // A mistyped drive folder would make every file on the drive look
  // missing, and a clean would remove healthy entries.
  for (const auto& drive : args.drives) {
    const std::wstring option = std::wstring(L"--drive ") + drive.letter + L"=" + drive.folder;
    if (platform::HostFiles().FileExists(drive.folder)) {
      error = option + L": \"" + drive.folder + L"\" is a file, not a folder";
      return 2;
    }
    if (!platform::HostFiles().FolderExists(drive.folder)) {
      error = option + L": the folder \"" + drive.folder + L"\" does not exist";
      return 2;
    }
  }
  // No export files means the source is hive files given through --hive or --windows, which only
  // the non-Windows build reads.
  if (args.registryFiles.empty()) {
#ifdef _WIN32
    error = L"--hive and --windows need the Linux build, which reads hive files";
    return 2;
#else
    return InstallHiveSource(args, source, error);
#endif
  }
  // One pass over each export builds the machine, and tells whose it is.
  RegSnapshotReader reader;
  if (!reader.Read(args.registryFiles, error)) return 3;
  source.warnings = reader.Warnings();
  std::vector<std::wstring> userHives;
  for (const std::wstring& hive : reader.UserHives()) {
    // Only loaded user keys that start with "S-1-5-21-" and are not the "_Classes" companions
    // count as users' hives. They keep the reader's order, and the first becomes the default
    // running user.
    if (StartsWithText(hive, L"S-1-5-21-") && !EndsWithText(hive, L"_Classes")) userHives.push_back(hive);
  }
  return InstallSnapshot(
      args, source, reader.Built(), userHives,
      [&reader](platform::RegistryStore& store, std::wstring& fillError) { return reader.Install(store, fillError); },
      error);
}

int InstallSnapshot(const CliArguments& args, RegistrySource& source, platform::StoreBuilder& built,
                    const std::vector<std::wstring>& userHives,
                    const std::function<bool(platform::RegistryStore&, std::wstring&)>& fill, std::wstring& error) {
  // The facts read from the built trees supply the 64-bit flag, the profiles and the version
  // wherever the command line does not override them.
  MachineFacts facts = ReadMachineFacts(built);
  facts.loadedSids = userHives;
  platform::SnapshotSettings settings;
  // --x64 when given, else what the snapshot reports.
  const bool x64 = args.x64.value_or(facts.is64Bit);
  std::wstring sid;
  // --user picks the first profile whose folder name matches without regard to case; with no
  // match, the error lists every profile folder name found.
  if (!args.user.empty()) {
    std::vector<std::wstring> known;
    for (const auto& [profileSid, path] : facts.profiles) {
      known.push_back(LastFolder(path));
      if (sid.empty() && SameText(known.back(), args.user)) sid = profileSid;
    }
    if (sid.empty()) {
      error = UnknownUser(L"--user", args.user, known);
      return 2;
    }
  }
  // Without --user, the first loaded user's SID is chosen, then the platform's default SID when no
  // user hive was loaded.
  if (sid.empty() && !facts.loadedSids.empty()) sid = facts.loadedSids.front();
  if (sid.empty()) sid = platform::kDefaultUserSid;
  source.userSid = sid;
  settings.store = std::make_shared<platform::RegistryStore>(sid, x64);
  settings.system.is64BitWindows = x64;
  settings.system.userSid = sid;
  for (const auto& [profileSid, path] : facts.profiles) settings.system.accounts[profileSid] = LastFolder(path);
  if (!args.user.empty()) {
    settings.system.userName = args.user;
  } else if (auto it = facts.profiles.find(sid); it != facts.profiles.end()) {
    settings.system.userName = LastFolder(it->second);
  }
  // The running user's SID is mapped to userName, replacing what the loop above set for it; with
  // --user, the spelling given on the command line is kept.
  settings.system.accounts[sid] = settings.system.userName;
  // --os replaces both version numbers. Otherwise both numbers must have been read for either to
  // be used, while the build number is taken on its own.
  if (args.os) {
    settings.system.version.major = args.os->first;
    settings.system.version.minor = args.os->second;
  } else if (facts.major && facts.minor) {
    settings.system.version.major = *facts.major;
    settings.system.version.minor = *facts.minor;
  }
  if (facts.build) settings.system.version.build = *facts.build;
  for (const auto& drive : args.drives) settings.drives[drive.letter] = platform::DriveMapping{drive.folder};
  // Without --no-admin, the examined machine reports the user as an elevated member of the
  // administrators.
  settings.security.administratorsMember = !args.noAdmin;
  settings.security.elevated = !args.noAdmin;
  source.store = settings.store;
  // source.store shares the store held by the installed platform, so what fill moves in is what
  // the platform reads.
  platform::Install(platform::MakeSnapshotPlatform(std::move(settings)));
  if (!fill(*source.store, error)) return 3;
  InitSystemUtilities();
  SetIsAdmin(!args.noAdmin);
  LoadUserList();
  if (!UsersAreKnown(args, error)) return 2;
  // Every command but restore gets a warning, not a failure, when the mapped C: has no Windows
  // folder, which points to a wrong --drive C= mapping.
  if (args.command != Command::Restore && !platform::Files().PathExists(L"C:\\Windows\\")) {
    source.warnings.push_back(L"drive C: has no Windows folder; is --drive C= the examined system's drive?");
  }
  return 0;
}

}  // namespace kelvara::cli
