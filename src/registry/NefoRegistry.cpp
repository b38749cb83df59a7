// Keys of TNefoRegistry: root, current key, opening, existence, deletion,
// key statistics, name lists and the hive operations.
#include "registry/NefoRegistry.h"

#include "platform/Platform.h"
#include "registry/RegPaths.h"
#include "registry/RegistryException.h"

namespace kelvara {

using platform::HKey;
using platform::UniqueKey;

namespace {

// Each call fetches the platform registry interface anew rather than keeping a copy.
platform::RegistryApi& Api() { return platform::Registry(); }

}  // namespace

TNefoRegistry::TNefoRegistry() = default;

TNefoRegistry::TNefoRegistry(std::uint32_t access) : FAccess(access) {}

TNefoRegistry::~TNefoRegistry() {
  // The current key is closed and flushed first. The root is then closed only if RegistryConnect
  // opened it.
  CloseKey();
  CloseConnectedRoot();
}

std::wstring TNefoRegistry::LastErrorMsg() const {
  // An FLastError of 0 means no error, so the message is empty.
  if (FLastError == 0) return {};
  return Api().ErrorMessage(FLastError);
}

void TNefoRegistry::CloseConnectedRoot() {
  // FCloseRootKey is set only by RegistryConnect. A root given through SetRootKey is never closed
  // here.
  if (FCloseRootKey) {
    Api().CloseKey(FRootKey);
    FCloseRootKey = false;
  }
}

void TNefoRegistry::SetRootKey(HKey root) {
  // Setting the same root again keeps the current key open. Any other root closes the connected
  // root and the current key.
  if (root == FRootKey) return;
  CloseConnectedRoot();
  FRootKey = root;
  CloseKey();
}

std::wstring TNefoRegistry::RootKeyName() const { return RootKeyLongName(FRootKey); }

void TNefoRegistry::CloseKey() {
  if (FCurrentKey == 0) return;
  if (!FLazyWrite) Api().FlushKey(FCurrentKey);
  // Predefined root handles are never closed, only released from FCurrentKey.
  if (!UniqueKey::IsPredefined(FCurrentKey)) Api().CloseKey(FCurrentKey);
  FCurrentKey = 0;
  FCurrentPath.clear();
}

TNefoRegistry::KeyArg TNefoRegistry::SplitKeyArg(const std::wstring& key) {
  // One leading backslash marks a path from the root. For example, "\Software\A" gives
  // {"Software\A", false}, and "Software" gives {"Software", true}.
  if (!key.empty() && key.front() == L'\\') return {key.substr(1), false};
  return {key, true};
}

HKey TNefoRegistry::BaseKey(bool relative) const noexcept {
  return (FCurrentKey == 0 || !relative) ? FRootKey : FCurrentKey;
}

void TNefoRegistry::ChangeKey(HKey key, const KeyArg& arg) {
  // The path is built before CloseKey clears FCurrentPath. For example, a current path "Software"
  // and a relative "A" give "Software\A".
  std::wstring path = (FCurrentKey != 0 && arg.relative) ? FCurrentPath + L"\\" + arg.subKey : arg.subKey;
  CloseKey();
  FCurrentKey = key;
  FCurrentPath = std::move(path);
}

UniqueKey TNefoRegistry::OpenTemp(HKey base, const std::wstring& subKey, std::uint32_t mask) {
  HKey opened = 0;
  FLastError = Api().OpenKey(base, subKey, mask, opened);
  // On failure the returned key is empty, and FLastError holds the code.
  return UniqueKey(Api(), FLastError == 0 ? opened : 0);
}

bool TNefoRegistry::CreateKey(const std::wstring& key) {
  const KeyArg arg = SplitKeyArg(key);
  HKey created = 0;
  FLastError = Api().CreateKey(BaseKey(arg.relative), arg.subKey, ViewBits() | platform::kKeyAllAccess, created);
  // Unlike the other methods, failure throws instead of returning false.
  if (FLastError != 0) throw ERegistryException(L"Failed to create key " + key);
  // The created key is closed at once, and the current key stays unchanged.
  UniqueKey(Api(), created).reset();
  return true;
}

bool TNefoRegistry::OpenWithMask(const KeyArg& arg, std::uint32_t mask) {
  HKey opened = 0;
  FLastError = Api().OpenKey(BaseKey(arg.relative), arg.subKey, mask, opened);
  if (FLastError != 0) return false;
  ChangeKey(opened, arg);
  return true;
}

bool TNefoRegistry::OpenKey(const std::wstring& key, bool canCreate) {
  const KeyArg arg = SplitKeyArg(key);
  // Without canCreate, or for an empty sub-key, the key is only opened, never created.
  if (!canCreate || arg.subKey.empty()) return OpenWithMask(arg, FAccess);
  HKey opened = 0;
  FLastError = Api().CreateKey(BaseKey(arg.relative), arg.subKey, FAccess, opened);
  if (FLastError != 0) return false;
  ChangeKey(opened, arg);
  return true;
}

bool TNefoRegistry::OpenKeyReadOnly(const std::wstring& key) {
  const KeyArg arg = SplitKeyArg(key);
  // Rights are tried from widest to narrowest. The first that works is stored in FAccess, so later
  // opens such as SaveKey or DeleteTree use it. For example, if kKeyRead is refused but
  // kKeyQueryValue is allowed, FAccess becomes ViewBits() | kKeyQueryValue.
  for (const std::uint32_t rights : {platform::kKeyRead, platform::kKeyReadNoNotify, platform::kKeyQueryValue}) {
    const std::uint32_t mask = ViewBits() | rights;
    if (OpenWithMask(arg, mask)) {
      FAccess = mask;
      return true;
    }
  }
  return false;
}

bool TNefoRegistry::KeyExists(const std::wstring& key) {
  const KeyArg arg = SplitKeyArg(key);
  // The temporary handle closes on return. The current key is unchanged, and FLastError keeps the
  // result of the open.
  return static_cast<bool>(OpenTemp(BaseKey(arg.relative), arg.subKey, ViewBits() | platform::kKeyReadNoNotify));
}

bool TNefoRegistry::DeleteTree(HKey base, const std::wstring& subKey) {
  // Depth first without recursion, so no depth of tree exhausts the
  // stack. Each level holds its open key and the number of its sub-keys
  // not yet deleted, taken from the last index down so that the indexes
  // of the rest stay valid.
  struct Level {
    HKey base;
    std::wstring name;
    UniqueKey key;
    std::uint32_t left;
  };
  auto open = [this](HKey parent, std::wstring name) {
    UniqueKey key = OpenTemp(parent, name, FAccess);
    Level level{parent, std::move(name), std::move(key), 0};
    platform::RegKeyStats stats;
    // If the open or the query fails, left stays 0, and the level goes straight to deletion.
    if (level.key && Api().QueryInfoKey(level.key.get(), stats) == 0) level.left = stats.subKeys;
    return level;
  };
  std::vector<Level> levels;
  levels.push_back(open(base, subKey));
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.left > 0) {
      --level.left;
      std::wstring name;
      // For a key with 3 sub-keys, indexes 2, 1 and 0 are read in turn. An index that fails to
      // enumerate is skipped.
      if (Api().EnumKey(level.key.get(), level.left, name) == 0) {
        // The handle is read before push_back, because growing levels invalidates the reference
        // level.
        const HKey parent = level.key.get();
        levels.push_back(open(parent, std::move(name)));
      }
      continue;
    }
    // The handle is closed before the key itself is deleted.
    level.key.reset();
    // Each deletion overwrites FLastError, so the result reflects only the last deletion, which is
    // the top key.
    FLastError = Api().DeleteKey(level.base, level.name, ViewBits());
    levels.pop_back();
  }
  return FLastError == 0;
}

bool TNefoRegistry::DeleteKey(const std::wstring& key) {
  const KeyArg arg = SplitKeyArg(key);
  return DeleteTree(BaseKey(arg.relative), arg.subKey);
}

bool TNefoRegistry::DeleteValue(const std::wstring& name) {
  // Without an open key the method reports kErrorInvalidHandle, and nothing is deleted.
  if (FCurrentKey == 0) {
    FLastError = platform::kErrorInvalidHandle;
    return false;
  }
  FLastError = Api().DeleteValue(FCurrentKey, name);
  return FLastError == 0;
}

bool TNefoRegistry::GetKeyInfo(TRegKeyInfo& info) {
  // info is reset first, so a failure leaves every field at zero.
  info = TRegKeyInfo{};
  if (FCurrentKey == 0) {
    FLastError = platform::kErrorInvalidHandle;
    return false;
  }
  platform::RegKeyStats stats;
  FLastError = Api().QueryInfoKey(FCurrentKey, stats);
  if (FLastError != 0) return false;
  info.NumSubKeys = static_cast<int>(stats.subKeys);
  info.MaxSubKeyLen = static_cast<int>(stats.maxSubKeyLen);
  info.NumValues = static_cast<int>(stats.values);
  info.MaxValueLen = static_cast<int>(stats.maxValueNameLen);
  info.MaxDataLen = static_cast<int>(stats.maxValueLen);
  info.FileTime = stats.lastWriteTime;
  // A double-byte system locale counts name lengths in bytes.
  if (platform::System().IsDoubleByteLocale()) {
    info.MaxSubKeyLen *= 2;
    info.MaxValueLen *= 2;
  }
  return true;
}

bool TNefoRegistry::HasSubKeys() {
  TRegKeyInfo info;
  return GetKeyInfo(info) && info.NumSubKeys > 0;
}

void TNefoRegistry::GetKeyNames(std::vector<std::wstring>& list) {
  list.clear();
  TRegKeyInfo info;
  if (!GetKeyInfo(info)) return;
  list.reserve(static_cast<std::size_t>(info.NumSubKeys));
  std::wstring name;
  // Names are read by index up to the reported count, and failing indexes are skipped. FLastError
  // then holds the result of the last index.
  for (int i = 0; i < info.NumSubKeys; ++i) {
    FLastError = Api().EnumKey(FCurrentKey, static_cast<std::uint32_t>(i), name);
    if (FLastError == 0) list.push_back(name);
  }
}

void TNefoRegistry::GetValueNames(std::vector<std::wstring>& list) {
  list.clear();
  TRegKeyInfo info;
  if (!GetKeyInfo(info)) return;
  list.reserve(static_cast<std::size_t>(info.NumValues));
  std::wstring name;
  for (int i = 0; i < info.NumValues; ++i) {
    FLastError = Api().EnumValue(FCurrentKey, static_cast<std::uint32_t>(i), name);
    if (FLastError == 0) list.push_back(name);
  }
}

bool TNefoRegistry::LoadKey(const std::wstring& key, const std::wstring& fileName) {
  // Loading and unloading always use the root key, even for a relative name. Only the leading
  // backslash is stripped.
  FLastError = Api().LoadKey(FRootKey, SplitKeyArg(key).subKey, fileName);
  return FLastError == 0;
}

bool TNefoRegistry::UnLoadKey(const std::wstring& key) {
  FLastError = Api().UnLoadKey(FRootKey, SplitKeyArg(key).subKey);
  return FLastError == 0;
}

bool TNefoRegistry::SaveKey(const std::wstring& key, const std::wstring& fileName) {
  const KeyArg arg = SplitKeyArg(key);
  // A temporary handle opened with FAccess is used, so the current key is left untouched.
  const UniqueKey opened = OpenTemp(BaseKey(arg.relative), arg.subKey, FAccess);
  if (!opened) return false;
  FLastError = Api().SaveKey(opened.get(), fileName);
  return FLastError == 0;
}

bool TNefoRegistry::RestoreKey(const std::wstring& key, const std::wstring& fileName) {
  const KeyArg arg = SplitKeyArg(key);
  const UniqueKey opened = OpenTemp(BaseKey(arg.relative), arg.subKey, FAccess);
  if (!opened) return false;
  FLastError = Api().RestoreKey(opened.get(), fileName);
  return FLastError == 0;
}

bool TNefoRegistry::ReplaceKey(const std::wstring& key, const std::wstring& fileName,
                               const std::wstring& backUpFileName) {
  const KeyArg arg = SplitKeyArg(key);
  // The base follows the same relative or absolute rule as the other key operations.
  FLastError = Api().ReplaceKey(BaseKey(arg.relative), arg.subKey, fileName, backUpFileName);
  return FLastError == 0;
}

bool TNefoRegistry::RegistryConnect(const std::wstring& uncName) {
  HKey connected = 0;
  FLastError = Api().ConnectRegistry(uncName, FRootKey, connected);
  if (FLastError != 0) return false;
  // SetRootKey closes any root connected earlier and the current key. The flag is set afterwards,
  // so the new handle is the one closed later.
  SetRootKey(connected);
  FCloseRootKey = true;
  return true;
}

}  // namespace kelvara
