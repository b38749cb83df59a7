/*
 * Maps between root-key handles and their names through the kNamedRoots table, and gives small
 * text helpers for key paths. RegPathExists takes a full path, picks the root from its "HKEY_..."
 * prefix, and opens the rest read-only in the 64-bit or 32-bit view. JumpToRegEdit builds on that
 * test. GetRegComputerName reads the computer name from a fixed control set.
 */
#include "registry/RegPaths.h"

#include <array>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/NefoRegistry.h"
#include "registry/RegFun.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {

using platform::HKey;

namespace {

struct RootName {
  HKey root;
  std::wstring_view longName;
  std::wstring_view shortName;  // empty: none
};

// In the order NameToRootKey tries them.
constexpr std::array<RootName, 5> kNamedRoots = {{
    {platform::kHkeyCurrentUser, L"HKEY_CURRENT_USER", L"HKCU"},
    {platform::kHkeyClassesRoot, L"HKEY_CLASSES_ROOT", L"HKCR"},
    {platform::kHkeyLocalMachine, L"HKEY_LOCAL_MACHINE", L"HKLM"},
    {platform::kHkeyUsers, L"HKEY_USERS", L"HKU"},
    {platform::kHkeyCurrentConfig, L"HKEY_CURRENT_CONFIG", L"HKCC"},
}};

bool IsWordChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

// "{" 8-4-4-4-12 "}" starting at `text[at]`.
bool GuidAt(std::wstring_view text, std::size_t at) {
  static constexpr std::wstring_view kShape = L"{########-####-####-####-############}";
  // at comes from find, so it never passes the size and the subtraction does not wrap.
  if (text.size() - at < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const wchar_t c = text[at + i];
    // '#' positions accept any word character, not only hex digits, so only the shape is checked.
    if (kShape[i] == L'#' ? !IsWordChar(c) : c != kShape[i]) return false;
  }
  return true;
}

}  // namespace

std::wstring RootKeyToName(HKey root) {
  for (const RootName& r : kNamedRoots) {
    // Only the long name comes back; short names are only read, by NameToRootKey.
    if (r.root == root) return std::wstring(r.longName);
  }
  return {};
}

std::wstring RootKeyLongName(HKey root) {
  if (root == platform::kHkeyPerformanceData) return L"HKEY_PERFORMANCE_DATA";
  if (root == platform::kHkeyDynData) return L"HKEY_DYN_DATA";
  return RootKeyToName(root);
}

HKey NameToRootKey(std::wstring_view name) {
  // The name is upper-cased once and compared with the upper-case table entries; an empty
  // shortName never matches a non-empty name.
  const std::wstring upper = UpperCase(name);
  for (const RootName& r : kNamedRoots) {
    if (upper == r.longName || upper == r.shortName) return r.root;
  }
  // Any unknown name falls back to HKEY_CLASSES_ROOT.
  return platform::kHkeyClassesRoot;
}

std::wstring IncludeKeyDelimiter(std::wstring_view key) {
  std::wstring out(key);
  if (!out.empty() && out.back() != L'\\') out.push_back(L'\\');
  return out;
}

std::wstring IncludeLeadingDelimiter(std::wstring_view path) {
  if (path.empty() || path.front() == L'\\') return std::wstring(path);
  return L"\\" + std::wstring(path);
}

std::wstring EscapeBackslashes(std::wstring_view text) { return ReplaceAll(text, L"\\", L"\\\\"); }

int CountSubStr(std::wstring_view sub, std::wstring_view text) {
  if (sub.empty()) return 0;
  int count = 0;
  // Searching again from hit + 1 counts overlapping hits: "aa" occurs twice in "aaa".
  for (std::size_t hit = text.find(sub); hit != std::wstring_view::npos; hit = text.find(sub, hit + 1)) ++count;
  return count;
}

int LastPosIndex(std::wstring_view sub, std::wstring_view text) {
  if (sub.empty()) return -1;
  const std::size_t hit = text.rfind(sub);
  if (hit == std::wstring_view::npos) return -1;
  // For "ab" in "xabab", rfind gives 3 and the result is 3 + 2 - 1 = 4.
  return static_cast<int>(hit + sub.size() - 1);
}

bool IsGuidString(std::wstring_view text) {
  // Every "{" is tried as the start of a GUID.
  for (std::size_t at = text.find(L'{'); at != std::wstring_view::npos; at = text.find(L'{', at + 1)) {
    if (GuidAt(text, at)) return true;
  }
  return false;
}

int RegPathExists(const std::wstring& fullPath) {
  struct Prefix {
    std::wstring_view name;
    int code;
    HKey root;
  };
  static constexpr std::array<Prefix, 4> kPrefixes = {{
      {L"HKEY_LOCAL_MACHINE", 3, platform::kHkeyLocalMachine},
      {L"HKEY_CURRENT_USER", 2, platform::kHkeyCurrentUser},
      {L"HKEY_CLASSES_ROOT", 1, platform::kHkeyClassesRoot},
      {L"HKEY_USERS", 5, platform::kHkeyUsers},
  }};
  // The first matching prefix decides and the rest are not tried; HKEY_CURRENT_CONFIG and short
  // names match none and give 0.
  for (const Prefix& prefix : kPrefixes) {
    if (!StartsWithText(fullPath, prefix.name)) continue;
    std::wstring key = fullPath;
    const std::wstring withDelimiter = std::wstring(prefix.name) + L"\\";
    if (const std::size_t at = FindText(key, withDelimiter); at != std::wstring::npos) {
      // Only the first "root\" is removed, which leaves the path below the root.
      key.erase(at, withDelimiter.size());
    }
    // Unlike GetRegAccess, every Wow6432Node path is read in the 32-bit
    // view on every 64-bit Windows.
    std::uint32_t mask = platform::kKeyRead;
    if (IsWin64()) mask |= ContainsText(key, L"wow6432node") ? platform::kKeyWow64_32Key : platform::kKeyWow64_64Key;
    TNefoRegistry reg(mask);
    reg.SetRootKey(prefix.root);
    return reg.OpenKey(key, false) ? prefix.code : 0;
  }
  return 0;
}

std::wstring GetRegComputerName() {
  std::wstring name;
  // ControlSet001 is read directly, not through CurrentControlSet.
  if (!ReadRegData(platform::kHkeyLocalMachine, L"SYSTEM\\ControlSet001\\Control\\ComputerName\\ComputerName",
                   L"ComputerName", true, name)) {
    return {};
  }
  if (name.find_first_of(L"/\\?*;,") != std::wstring::npos) return {};
  return name;
}

bool JumpToRegEdit(const std::wstring& fullPath, const std::wstring& valueName) {
  // The path must open in RegPathExists before the editor is asked to show it.
  if (RegPathExists(fullPath) == 0) return false;
  return platform::Process().ShowInRegistryEditor(fullPath, valueName);
}

}  // namespace kelvara
