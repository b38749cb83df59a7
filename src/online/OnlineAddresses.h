// The addresses of the update check and the news list. Each can be
// replaced by a text value under HKEY_LOCAL_MACHINE\SOFTWARE\Nefolab\KLV
// (read in the 32-bit view first, then in the 64-bit view): "UpdateURL"
// for the update check, "NewsURL" for the news list (the whole address,
// query included). A value is used only when, trimmed, it starts with
// "http://" or "https://"; anything else is ignored and the default holds.
#pragma once

#include <string>

namespace kelvara::online {

inline constexpr wchar_t kAddressOverrideKey[] = L"SOFTWARE\\Nefolab\\KLV";
inline constexpr wchar_t kUpdateUrlValue[] = L"UpdateURL";
inline constexpr wchar_t kNewsUrlValue[] = L"NewsURL";

// The maker's servers: the update server and the information server.
inline constexpr wchar_t kUpdateServer[] = L"https://www.kelvara.com";
inline constexpr wchar_t kInformationServer[] = L"https://info.kelvara.com";
// The product id the main window asks the news for.
inline constexpr int kNewsProductId = 2;

// The override `valueName` when it is an http(s) address, else empty.
std::wstring ReadAddressOverride(const wchar_t* valueName);

// "UpdateURL", else the update server's "/software_update/getinfo.php?p_id=5".
std::wstring UpdateCheckAddress();
// "NewsURL", else the information server's news path for `pid`.
std::wstring NewsAddress(int pid = kNewsProductId);

}  // namespace kelvara::online
