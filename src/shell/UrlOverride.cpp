/*
 * Reads an address override from HKEY_LOCAL_MACHINE, first in the 32-bit registry view and then in
 * the 64-bit one. The built-in address is used unless the value is a string that starts with an
 * accepted scheme.
 */
#include "shell/UrlOverride.h"

#include <vector>

#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara {
namespace {

std::wstring ReadInView(const std::wstring& valueName, std::uint32_t view) {
  platform::RegistryApi& registry = platform::Registry();
  platform::HKey opened = 0;
  if (registry.OpenKey(platform::kHkeyLocalMachine, kAddressKey, platform::kKeyRead | view, opened) !=
      platform::kErrorSuccess) {
    return {};
  }
  const platform::UniqueKey key(registry, opened);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> data;
  // The first query passes no buffer and learns the type and the size in bytes; only REG_SZ and
  // REG_EXPAND_SZ go on to be read.
  if (registry.QueryValue(key.get(), valueName, type, nullptr, size) != platform::kErrorSuccess) return {};
  if (type != platform::kRegSz && type != platform::kRegExpandSz) return {};
  data.resize(size);
  if (registry.QueryValue(key.get(), valueName, type, &data, size) != platform::kErrorSuccess) return {};
  std::wstring text = FromUtf16LeBytes(data.data(), size);
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

bool IsAcceptedAddress(const std::wstring& address) {
  const std::wstring lower = LowerCase(address);
  for (const wchar_t* scheme : {L"http://", L"https://", L"mailto:"}) {
    if (lower.starts_with(scheme)) return true;
  }
  return false;
}

}  // namespace

std::wstring UrlOverride(const std::wstring& valueName, const std::wstring& defaultAddress) {
  std::wstring value = ReadInView(valueName, platform::kKeyWow64_32Key);
  // An empty 32-bit result, whether missing or blank, counts as absent, so the 64-bit view is
  // tried.
  if (value.empty()) value = ReadInView(valueName, platform::kKeyWow64_64Key);
  return IsAcceptedAddress(value) ? value : defaultAddress;
}

}  // namespace kelvara
