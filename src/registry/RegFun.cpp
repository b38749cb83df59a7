/*
 * Gives one-call registry queries and edits. Each builds a registry object through OneShot on the
 * given root, opens one key, and reads or changes it. GetRegAccess chooses the access mask: read
 * or full access, plus on 64-bit Windows a WOW64 view flag chosen from the key path. Counts and
 * emptiness tests over whole trees go through WalkTree, which calls a visitor for each key and
 * descends into the sub-key names the visitor fills. The last two functions read and clear the
 * DisableRegistryTools policy value under HKEY_CURRENT_USER.
 */
#include "registry/RegFun.h"

#include "platform/Text.h"
#include "registry/RegPaths.h"
#include "registry/RegistryException.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {

using platform::HKey;

namespace {

constexpr wchar_t kPoliciesSystem[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t kDisableRegistryTools[] = L"DisableRegistryTools";

// A registry object on `root` with the mask GetRegAccess gives for `key`.
class OneShot {
 public:
  // The key path only picks the mask here; each caller still opens the key itself.
  OneShot(HKey root, const std::wstring& key, bool readOnly, bool useView = true)
      : reg_(GetRegAccess(key, readOnly, useView)) {
    reg_.SetRootKey(root);
  }
  TNefoRegistry* operator->() noexcept { return &reg_; }

 private:
  TNefoRegistry reg_;
};

// Visits `key` and the keys below it, depth first and a key before its
// sub-keys, without recursion: one path buffer serves every level and each
// level keeps only its sub-key names while it is walked, so neither the
// depth of a tree nor the length of its paths costs a copy per level.
// `visit(path, subKeys)` fills the names to descend into and returns false
// to end the walk; WalkTree then returns false.
template <typename Visit>
bool WalkTree(const std::wstring& key, Visit visit) {
  // subKeys are the names this level walks, next is the index of the next one to visit, and
  // pathLength is the length of the level's own key path, which is restored before each name is
  // appended.
  struct Level {
    std::vector<std::wstring> subKeys;
    std::size_t next;
    std::size_t pathLength;
  };
  std::wstring path = key;
  std::vector<Level> levels;
  std::vector<std::wstring> subKeys;
  if (!visit(path, subKeys)) return false;
  levels.push_back({std::move(subKeys), 0, path.size()});
  while (!levels.empty()) {
    // level is not touched after the push_back below, since the push may move the vector's
    // elements.
    Level& level = levels.back();
    if (level.next == level.subKeys.size()) {
      levels.pop_back();
      continue;
    }
    // Walking "Software" with sub-keys A and B visits "Software\A" and its whole tree, then cuts
    // path back to 8 characters to form "Software\B".
    path.resize(level.pathLength);
    // Separators stay single, and for an empty start key the paths begin with the sub-key name
    // itself.
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    path += level.subKeys[level.next++];
    subKeys.clear();
    if (!visit(path, subKeys)) return false;
    levels.push_back({std::move(subKeys), 0, path.size()});
  }
  return true;
}

}  // namespace

std::uint32_t GetRegAccess(const std::wstring& key, bool readOnly, bool useView) {
  const std::uint32_t mask = readOnly ? platform::kKeyRead : platform::kKeyAllAccess;
  // Without a view, or on 32-bit Windows, the plain mask is used.
  if (!useView || !IsWin64()) return mask;
  // A path naming Wow6432Node gets the 32-bit view only where IsLegacyWow64 holds; every other
  // path on 64-bit Windows gets the 64-bit view.
  if (ContainsText(key, L"wow6432node") && IsLegacyWow64()) return mask | platform::kKeyWow64_32Key;
  return mask | platform::kKeyWow64_64Key;
}

bool RegKeyExists(HKey root, const std::wstring& key) {
  OneShot reg(root, key, false);
  return reg->OpenKey(key, false);
}

bool RegValueExists(HKey root, const std::wstring& key, const std::wstring& name) {
  OneShot reg(root, key, false);
  return reg->OpenKey(key, false) && reg->ValueExists(name);
}

bool RegKeyExistsEx(HKey root, const std::wstring& key, bool useView) {
  OneShot reg(root, key, true, useView);
  // Access denied on opening still shows that the key is there, just not readable.
  return reg->OpenKeyReadOnly(key) || reg->LastError() == platform::kErrorAccessDenied;
}

bool RegValueExistsEx(HKey root, const std::wstring& key, const std::wstring& name, bool useView) {
  OneShot reg(root, key, true, useView);
  if (!reg->OpenKeyReadOnly(key)) return false;
  // As in RegKeyExistsEx, access denied while checking the value counts as the value existing.
  return reg->ValueExists(name) || reg->LastError() == platform::kErrorAccessDenied;
}

bool GetRegKeyInfo(HKey root, const std::wstring& key, TRegKeyInfo& info) {
  OneShot reg(root, key, true);
  if (!reg->OpenKeyReadOnly(key)) return false;
  reg->GetKeyInfo(info);
  return true;
}

bool GetRegSubKeys(HKey root, const std::wstring& key, std::vector<std::wstring>& list, bool readOnly) {
  OneShot reg(root, key, readOnly);
  if (!reg->OpenKey(key, false)) return false;
  reg->GetKeyNames(list);
  return true;
}

bool GetRegValues(HKey root, const std::wstring& key, std::vector<std::wstring>& list, bool readOnly) {
  OneShot reg(root, key, readOnly);
  if (!reg->OpenKeyReadOnly(key)) return false;
  reg->GetValueNames(list);
  return true;
}

bool ReadRegData(HKey root, const std::wstring& key, const std::wstring& name, bool useView, std::wstring& text) {
  text.clear();
  OneShot reg(root, key, true, useView);
  if (!reg->OpenKeyReadOnly(key)) return false;
  text = reg->GetDataAsString(name, false);
  return true;
}

void GetRegData(HKey root, const std::wstring& key, const std::wstring& name, std::wstring& text, bool useView) {
  text.clear();
  // The result is ignored: text stays empty when the key cannot be opened.
  ReadRegData(root, key, name, useView, text);
}

int ReadRegInteger(HKey root, const std::wstring& key, const std::wstring& name, bool useView, int defaultValue) {
  OneShot reg(root, key, true, useView);
  int value = 0;
  // The default comes back when the key cannot be opened or the value cannot be read as an
  // integer.
  if (reg->OpenKeyReadOnly(key) && reg->ReadInteger(name, value)) return value;
  return defaultValue;
}

bool DeleteRegValue(HKey root, const std::wstring& key, const std::wstring& name) {
  OneShot reg(root, key, false);
  return reg->OpenKey(key, false) && reg->DeleteValue(name);
}

int GetRegSubKeyCount(HKey root, const std::wstring& key, bool recursive) {
  int count = 0;
  // Each visited key adds its direct sub-key count. A key that cannot be opened adds nothing but
  // does not end the walk. Without recursive, subKeys stays empty, so only the start key is
  // counted.
  WalkTree(key, [&](const std::wstring& path, std::vector<std::wstring>& subKeys) {
    OneShot reg(root, path, false);
    if (!reg->OpenKey(path, false)) return true;
    TRegKeyInfo info;
    reg->GetKeyInfo(info);
    count += info.NumSubKeys;
    if (recursive) {
      reg->GetKeyNames(subKeys);
      // An empty name would only append a backslash to the parent's path and name the parent
      // again, so it is dropped.
      std::erase_if(subKeys, [](const std::wstring& name) { return name.empty(); });
    }
    return true;
  });
  return count;
}

int CountRegSubKeys(HKey root, const std::wstring& key) {
  OneShot reg(root, key, true);
  TRegKeyInfo info;
  if (!reg->OpenKey(key, false)) return 0;
  reg->GetKeyInfo(info);
  return info.NumSubKeys;
}

int GetRegValueCount(HKey root, const std::wstring& key) {
  OneShot reg(root, key, false);
  TRegKeyInfo info;
  if (!reg->OpenKey(key, false)) return 0;
  reg->GetKeyInfo(info);
  return info.NumValues;
}

int GetRegTreeValueCount(HKey root, const std::wstring& key) {
  int count = 0;
  WalkTree(key, [&](const std::wstring& path, std::vector<std::wstring>& subKeys) {
    OneShot reg(root, path, true);
    if (!reg->OpenKey(path, false)) {
      ++count;
      return true;
    }
    TRegKeyInfo info;
    reg->GetKeyInfo(info);
    reg->GetKeyNames(subKeys);
    // The total is the sum of the value counts of every key reached.
    count += info.NumValues;
    return true;
  });
  return count;
}

bool IsEmptyRegTree(HKey root, const std::wstring& key) {
  return WalkTree(key, [root](const std::wstring& path, std::vector<std::wstring>& subKeys) {
    TRegKeyInfo info;
    // The visitor ends the walk, and the tree counts as not empty, when a key's info or sub-keys
    // cannot be read or the key holds any value. Otherwise it fills subKeys, so every sub-key is
    // visited.
    return GetRegKeyInfo(root, path, info) && info.NumValues == 0 && GetRegSubKeys(root, path, subKeys, false);
  });
}

bool IsEmptyRegKey(HKey root, const std::wstring& key) {
  TRegKeyInfo info;
  if (!GetRegKeyInfo(root, key, info)) return false;
  bool blankDefault = false;
  std::vector<std::wstring> values;
  // Exactly one value that is the unnamed default, with data that trims to nothing, counts as no
  // value at all.
  if (info.NumValues == 1 && GetRegValues(root, key, values, true)) {
    bool onlyDefault = true;
    for (const std::wstring& name : values) onlyDefault = onlyDefault && name.empty();
    std::wstring text;
    blankDefault = onlyDefault && ReadRegData(root, key, L"", true, text) && Trim(text).empty();
  }
  if (info.NumValues != 0 && !blankDefault) return false;
  std::vector<std::wstring> names;
  GetRegSubKeys(root, key, names, false);
  for (const std::wstring& name : names) {
    // Each sub-key must be an empty tree. There, unlike at this key, a blank default value still
    // counts as a value.
    if (!IsEmptyRegTree(root, IncludeKeyDelimiter(key) + name)) return false;
  }
  return true;
}

// Read-only: the policy key is often not writable by the user it locks,
// and a lock that cannot be opened for writing is still a lock.
bool IsRegistryToolsDisabled() {
  try {
    OneShot reg(platform::kHkeyCurrentUser, kPoliciesSystem, true);
    // Any exception counts as tools not being disabled.
    return reg->OpenKeyReadOnly(kPoliciesSystem) && reg->ReadBool(kDisableRegistryTools);
  } catch (...) {
    return false;
  }
}

bool EnableRegistryTools() {
  OneShot reg(platform::kHkeyCurrentUser, kPoliciesSystem, false);
  // Returns false when the policy key cannot be opened for writing or the value cannot be deleted.
  return reg->OpenKey(kPoliciesSystem, false) && reg->DeleteValue(kDisableRegistryTools);
}

}  // namespace kelvara
