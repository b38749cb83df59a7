// The program's web addresses, each of which an administrator may replace
// by a value under HKEY_LOCAL_MACHINE\SOFTWARE\Nefolab\KLV.
#pragma once

#include <string>

namespace kelvara {

inline constexpr wchar_t kAddressKey[] = L"SOFTWARE\\Nefolab\\KLV";

// The addresses the program opens when no override names another.
inline constexpr wchar_t kHomeAddress[] = L"https://kelvara.org/";
inline constexpr wchar_t kHelpAddress[] = L"https://kelvara.org/help/";
inline constexpr wchar_t kContactAddress[] = L"https://kelvara.org/contact/";
inline constexpr wchar_t kForumAddress[] = L"https://kelvara.org/forum/";
inline constexpr wchar_t kSupportAddress[] = L"mailto:support@kelvara.org";
// The help of the regional (Japanese) edition.
inline constexpr wchar_t kJapaneseHelpAddress[] = L"https://kelvara.org/ja/help/";
inline constexpr wchar_t kTranslateAddress[] = L"https://kelvara.org/translate/";
inline constexpr wchar_t kUpdateNotesAddress[] = L"https://kelvara.org/news/";

// The text value `valueName` of the address key, read in the 32-bit view
// of the registry and, when that gives nothing, in the 64-bit view. It is
// used only when it starts (in any case) with "http://", "https://" or
// "mailto:"; anything else, such as an ftp:// address or a text that merely
// contains "http://", gives `defaultAddress`, so the shell is never handed
// a program path or another verb's target.
std::wstring UrlOverride(const std::wstring& valueName, const std::wstring& defaultAddress);

}  // namespace kelvara
