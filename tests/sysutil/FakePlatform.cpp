/*
 * Implements the fake platform calls that do more than return a field: lookups in the fakes'
 * public maps, %NAME% expansion, path checks under a simulated file-system redirection, and a
 * registry that serves string values from two views through numbered handles. Most calls also
 * append to a public record (asked, enabled, shellCalls, elevatedRuns, shortcuts, openMasks,
 * forceDeleted) that tests inspect afterwards. Install hands the six fakes to platform::Install
 * and then runs InitSystemUtilities. Knobs a test wants seen at that point must therefore be set
 * before Install is called.
 */
#include "FakePlatform.h"

#include "sysutil/SystemStartup.h"

namespace kelvara::test {

// An unknown folder id gives an empty string.
std::wstring FakeSystem::SpecialFolder(int csidl) {
  const auto it = folders.find(csidl);
  return it == folders.end() ? std::wstring() : it->second;
}

std::optional<std::wstring> FakeSystem::GetEnv(const std::wstring& name) {
  const auto it = environment.find(name);
  if (it == environment.end()) return std::nullopt;
  return it->second;
}

// Scans for %...% pairs. A known name is replaced and scanning resumes after its closing '%'. An
// unknown name leaves its '%' in place and resumes just after it, so its closing '%' can open the
// next pair. Example: with A set to "C:", "%B%A%" gives "%B" followed by "C:". Text after the last
// unpaired '%' is copied as is.
std::optional<std::wstring> FakeSystem::ExpandEnvironment(const std::wstring& text, std::size_t bufferChars) {
  std::wstring out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(L'%', pos);
    const std::size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
    if (close == std::wstring::npos) break;
    out.append(text, pos, open - pos);
    const auto value = GetEnv(text.substr(open + 1, close - open - 1));
    if (value) {
      out.append(*value);
      pos = close + 1;
    } else {
      out.push_back(L'%');
      pos = open + 1;
    }
  }
  out.append(text, pos);
  // One extra character is counted for the terminator: a buffer of 5 holds at most 4 expanded
  // characters, otherwise the call reports nothing.
  if (out.size() + 1 > bufferChars) return std::nullopt;
  return out;
}

// Each question is logged before answering. Paths in existing always exist; hidden paths exist
// when no redirection is simulated or while at least one DisableRedirection is still in effect.
bool FakeFiles::PathExists(const std::wstring& path) {
  asked.push_back(path);
  if (existing.count(path) != 0) return true;
  return (!redirecting || switchedOff > 0) && hiddenByRedirection.count(path) != 0;
}

unsigned FakeFiles::DriveType(const std::wstring& root) {
  // Only the first character is looked up, upper-cased; an empty root looks up '?' instead.
  const auto it = driveTypes.find(UpperChar(root.empty() ? L'?' : root[0]));
  return it == driveTypes.end() ? platform::kDriveNoRootDir : it->second;
}

// Returns this fake as the token when redirection was on; nested calls stack in switchedOff.
bool FakeFiles::DisableRedirection(void*& oldState) {
  oldState = nullptr;
  if (!redirecting) return false;
  ++switchedOff;
  oldState = this;
  return true;
}

// Only the token from a successful DisableRedirection turns redirection back on, while reverts
// counts every call, including ones with a null token.
void FakeFiles::RevertRedirection(void* oldState) {
  if (oldState == this) --switchedOff;
  ++reverts;
}

// Logs "name+" or "name-". The result depends only on whether the privilege is held, and
// heldPrivileges is never changed.
bool FakeSecurity::EnablePrivilege(const std::wstring& name, bool enable) {
  enabled.push_back(name + (enable ? L"+" : L"-"));
  return heldPrivileges.count(name) != 0;
}

long FakeProcess::ShellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                               const std::wstring&, int) {
  shellCalls.push_back({verb, file, parameters});
  // Files listed in failingShellFiles get 2; every other call gets shellResult.
  return failingShellFiles.count(file) != 0 ? 2 : shellResult;
}

bool FakeProcess::RunElevated(const std::wstring& parameters) {
  elevatedRuns.push_back(parameters);
  return true;
}

bool FakeProcess::CreateShortcut(const platform::ShortcutDetails& shortcut, const std::wstring& linkPath) {
  shortcuts.emplace_back(shortcut, linkPath);
  return true;
}

bool FakeProcess::RestartWindows() {
  ++restarts;
  return true;
}

void FakeRegistry::SetString(bool view64, const std::wstring& key, const std::wstring& name,
                             const std::wstring& value) {
  // Index 1 holds the 64-bit view and index 0 the default view; setting the same name again
  // overwrites it.
  keys_[view64 ? 1 : 0][key][name] = value;
}

long FakeRegistry::OpenKey(platform::HKey parent, const std::wstring& subKey, std::uint32_t access,
                           platform::HKey& result) {
  // The mask is logged even when the open then fails.
  openMasks.push_back(access);
  if (parent != platform::kHkeyLocalMachine) return platform::kErrorFileNotFound;
  // The 64-bit flag in the access mask picks the view; any other mask reads the default view.
  const auto& view = keys_[(access & platform::kKeyWow64_64Key) != 0 ? 1 : 0];
  const auto it = view.find(subKey);
  if (it == view.end()) return platform::kErrorFileNotFound;
  // Handles count up from next_, and each maps to that key's value map.
  result = next_++;
  open_[result] = &it->second;
  return platform::kErrorSuccess;
}

// Closing an unknown or already closed handle fails.
long FakeRegistry::CloseKey(platform::HKey key) { return open_.erase(key) != 0 ? 0 : platform::kErrorInvalidHandle; }

long FakeRegistry::QueryValue(platform::HKey key, const std::wstring& name, std::uint32_t& type,
                              std::vector<std::uint8_t>* data, std::uint32_t& size) {
  const auto handle = open_.find(key);
  if (handle == open_.end()) return platform::kErrorInvalidHandle;
  const auto value = handle->second->find(name);
  if (value == handle->second->end()) return platform::kErrorFileNotFound;
  const std::vector<std::uint8_t> bytes = ToUtf16LeBytes(value->second, true);
  type = platform::kRegSz;
  if (data != nullptr) {
    if (size < bytes.size()) return platform::kErrorMoreData;
    *data = bytes;
  }
  size = static_cast<std::uint32_t>(bytes.size());
  return platform::kErrorSuccess;
}

bool FakeHostFiles::ForceDeleteFile(const std::wstring& path) {
  forceDeleted.push_back(path);
  // The path is logged on every attempt, but removed from files only when deleteSucceeds is set.
  if (deleteSucceeds) files.erase(path);
  return deleteSucceeds;
}

void FakePlatform::Install() const {
  // The fakes go in by position; the remaining four facility slots are left null.
  platform::Install(
      platform::Platform{registry, files, hostFiles, system, security, process, nullptr, nullptr, nullptr, nullptr});
  InitSystemUtilities();
}

}  // namespace kelvara::test
