/*
 * Builds the addresses of the update check and the news list. A registry override is read first in
 * the 32-bit view and then in the 64-bit view, and it passes through SafeAddress. Without a usable
 * override, the fixed server address plus a path is used.
 */
#include "online/OnlineAddresses.h"

#include "online/JsonReply.h"
#include "online/UCheckNewThread.h"
#include "platform/RegistryApi.h"
#include "registry/NefoRegistry.h"
#include "registry/RegistryException.h"

namespace kelvara::online {
namespace {

std::wstring ReadInView(const wchar_t* valueName, std::uint32_t view) {
  try {
    TNefoRegistry registry(platform::kKeyRead | view);
    registry.SetRootKey(platform::kHkeyLocalMachine);
    std::wstring value;
    // When the key cannot be opened, `value` stays empty and the caller falls back to the other
    // view or to the default.
    if (registry.OpenKeyReadOnly(kAddressOverrideKey)) registry.ReadString(valueName, value);
    return value;
  } catch (const ERegistryException&) {
    // Registry errors count as "no override", so a failed read never stops the address from being
    // built.
    return {};
  }
}

}  // namespace

std::wstring ReadAddressOverride(const wchar_t* valueName) {
  std::wstring value = ReadInView(valueName, platform::kKeyWow64_32Key);
  if (value.empty()) value = ReadInView(valueName, platform::kKeyWow64_64Key);
  return SafeAddress(value);
}

std::wstring UpdateCheckAddress() {
  std::wstring address = ReadAddressOverride(kUpdateUrlValue);
  if (address.empty()) address = std::wstring(kUpdateServer) + L"/software_update/getinfo.php?p_id=5";
  return address;
}

std::wstring NewsAddress(int pid) {
  std::wstring address = ReadAddressOverride(kNewsUrlValue);
  if (!address.empty()) return address;
  std::wstring path = kNewsPathFormat;
  // The product id replaces the two characters of "%d"; a pid of 2 gives "...&pid=2".
  path.replace(path.find(L"%d"), 2, std::to_wstring(pid));
  return std::wstring(kInformationServer) + path;
}

}  // namespace kelvara::online
