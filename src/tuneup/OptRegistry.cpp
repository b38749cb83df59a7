/*
 * Wraps the platform registry for the tune-up, opening every key with the access from GetRegAccess
 * and closing handles through UniqueKey. Reads tell missing from denied, writes create the key,
 * and deletes treat an absent key or value as done.
 */
#include "tuneup/OptRegistry.h"

#include "platform/Platform.h"
#include "registry/RegFun.h"

namespace kelvara {
namespace {

using platform::HKey;
using platform::UniqueKey;

long OpenForRead(HKey root, const std::wstring& key, UniqueKey& out) {
  HKey opened = 0;
  const long code = platform::Registry().OpenKey(root, key, GetRegAccess(key, true, true), opened);
  // The handle goes to out only on success, so out stays empty on any error.
  if (code == platform::kErrorSuccess) out.reset(opened);
  return code;
}

}  // namespace

std::wstring ParentKeyPath(const std::wstring& key) {
  const std::size_t slash = key.rfind(L'\\');
  // The path is cut at the last backslash: "A\B\C" gives "A\B", and a path with no backslash gives
  // an empty string.
  return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash);
}

TOptRead ReadOptValue(HKey root, const std::wstring& key, const std::wstring& value, TRawValue& out) {
  platform::RegistryApi& api = platform::Registry();
  UniqueKey opened(api);
  const long openCode = OpenForRead(root, key, opened);
  if (openCode == platform::kErrorAccessDenied) return TOptRead::Denied;
  if (openCode != platform::kErrorSuccess) return TOptRead::Missing;
  std::uint32_t size = 0;
  // The first call, with no buffer, only asks for the size. The buffer is then allocated and
  // filled, and trimmed to the size the second call reports.
  long code = api.QueryValue(opened.get(), value, out.Type, nullptr, size);
  if (code == platform::kErrorSuccess) {
    out.Data.assign(size, 0);
    code = api.QueryValue(opened.get(), value, out.Type, &out.Data, size);
    out.Data.resize(size);
  }
  if (code == platform::kErrorAccessDenied) return TOptRead::Denied;
  return code == platform::kErrorSuccess ? TOptRead::Found : TOptRead::Missing;
}

std::vector<std::wstring> MissingOptKeys(HKey root, const std::wstring& key) {
  std::vector<std::wstring> missing;
  std::wstring path = key;
  while (!path.empty()) {
    UniqueKey opened(platform::Registry());
    // The walk stops at the first key that opens or fails for another reason. For "A\B\C" with
    // only A present, the result is "A\B", "A\B\C", outermost first.
    if (OpenForRead(root, path, opened) != platform::kErrorFileNotFound) break;
    missing.insert(missing.begin(), path);
    path = ParentKeyPath(path);
  }
  return missing;
}

long OpenOptKeyForWrite(HKey root, const std::wstring& key, bool create) {
  platform::RegistryApi& api = platform::Registry();
  HKey opened = 0;
  const std::uint32_t access = GetRegAccess(key, false, true);
  const long code = create ? api.CreateKey(root, key, access, opened) : api.OpenKey(root, key, access, opened);
  // The handle is closed at once, so callers get only the code, which shows whether the key exists
  // or could be made with write access.
  UniqueKey closer(api, code == platform::kErrorSuccess ? opened : 0);
  return code;
}

long WriteOptValue(HKey root, const std::wstring& key, const std::wstring& value, std::uint32_t type,
                   const std::vector<std::uint8_t>& data) {
  platform::RegistryApi& api = platform::Registry();
  HKey opened = 0;
  // CreateKey also opens an existing key, so a missing key is made before the value is set.
  const long code = api.CreateKey(root, key, GetRegAccess(key, false, true), opened);
  if (code != platform::kErrorSuccess) return code;
  UniqueKey closer(api, opened);
  return api.SetValue(opened, value, type, data.data(), static_cast<std::uint32_t>(data.size()));
}

long DeleteOptValue(HKey root, const std::wstring& key, const std::wstring& value) {
  platform::RegistryApi& api = platform::Registry();
  HKey opened = 0;
  const long openCode = api.OpenKey(root, key, GetRegAccess(key, false, true), opened);
  if (openCode == platform::kErrorFileNotFound) return platform::kErrorSuccess;
  if (openCode != platform::kErrorSuccess) return openCode;
  UniqueKey closer(api, opened);
  const long code = api.DeleteValue(opened, value);
  return code == platform::kErrorFileNotFound ? platform::kErrorSuccess : code;
}

TOptKeyRemoval RemoveEmptyOptKey(HKey root, const std::wstring& key) {
  platform::RegistryApi& api = platform::Registry();
  {
    UniqueKey opened(api);
    const long code = OpenForRead(root, key, opened);
    if (code == platform::kErrorFileNotFound) return TOptKeyRemoval::Missing;
    if (code != platform::kErrorSuccess) return TOptKeyRemoval::Failed;
    platform::RegKeyStats stats;
    if (api.QueryInfoKey(opened.get(), stats) != platform::kErrorSuccess) return TOptKeyRemoval::Failed;
    if (stats.subKeys != 0 || stats.values != 0) return TOptKeyRemoval::NotEmpty;
  }
  // The read handle's scope ends before the delete. Only the view bits of the access mask are
  // passed on, so the delete targets the same registry view as the open.
  const std::uint32_t view = GetRegAccess(key, false, true) & platform::kKeyWow64Res;
  return api.DeleteKey(root, key, view) == platform::kErrorSuccess ? TOptKeyRemoval::Removed : TOptKeyRemoval::Failed;
}

}  // namespace kelvara
