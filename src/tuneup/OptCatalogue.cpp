/*
 * Turns the tune-up catalogue INI into a list of TOptItem. LoadOptItems walks the [Root<i>]
 * category sections, builds each item through ReadItem and each registry value through ReadValue,
 * and keeps an item only when its OS set holds osAll or the running version. The OS and Default
 * texts are both split by BracketedList, and ParseDefaults pairs each default with a version from
 * the same item's OS text, so the two texts must agree in order and length.
 */
#include "tuneup/OptCatalogue.h"

#include <array>

#include "config/LangLookup.h"
#include "platform/Text.h"
#include "registry/RegPaths.h"
#include "tuneup/OptIgnoreList.h"

namespace kelvara {
namespace {

// Used both to skip this category when there is no SSD and to map it to crSSD, so the two checks
// cannot drift apart.
constexpr wchar_t kSSDCategory[] = L"SSDSpeedup";

// The comma-separated entries between the brackets of "[a,b,c]", trimmed.
std::vector<std::wstring> BracketedList(std::wstring_view text) {
  std::vector<std::wstring> out;
  const std::wstring trimmed = Trim(text);
  if (trimmed.size() < 2 || trimmed.front() != L'[' || trimmed.back() != L']') return out;
  const std::wstring_view inner = std::wstring_view(trimmed).substr(1, trimmed.size() - 2);
  std::size_t start = 0;
  // The loop always pushes at least once, so "[a, b,,c]" gives "a", "b", "", "c", and "[]" gives
  // one empty entry rather than none.
  for (;;) {
    const std::size_t comma = inner.find(L',', start);
    out.push_back(
        Trim(inner.substr(start, comma == std::wstring_view::npos ? std::wstring_view::npos : comma - start)));
    if (comma == std::wstring_view::npos) return out;
    start = comma + 1;
  }
}

bool IsAllVersions(std::wstring_view osText) { return SameText(Trim(osText), L"[osAll]"); }

// Any other number, including the default 0 for a missing KeyType, gives rdUnknown.
TRegDataKind KindOfCatalogueType(int keyType) {
  if (keyType == 1) return rdString;
  if (keyType == 2) return rdInteger;
  return rdUnknown;
}

TRegItem ReadValue(const TMemIniFile& config, const std::wstring& section, int k, std::wstring_view osText) {
  const std::wstring n = std::to_wstring(k);
  TRegItem value;
  // Each value's keys carry its index as a suffix (Key0, Key1, ...); a missing RootKey means
  // HKEY_LOCAL_MACHINE.
  value.RootKey = NameToRootKey(config.ReadString(section, L"RootKey" + n, L"HKEY_LOCAL_MACHINE"));
  value.Key = config.ReadString(section, L"Key" + n, L"");
  value.Value = config.ReadString(section, L"Value" + n, L"");
  value.Data = config.ReadString(section, L"Data" + n, L"");
  // Defaults are parsed against the item's OS text, not against anything of the value's own.
  value.Default = ParseDefaults(config.ReadString(section, L"Default" + n, L""), osText);
  value.KeyType = KindOfCatalogueType(config.ReadInteger(section, L"KeyType" + n, 0));
  return value;
}

TOptItem ReadItem(const TMemIniFile& config, const std::wstring& section, TCategory category) {
  TOptItem item;
  item.Optimized = true;
  item.TranName = config.ReadString(section, L"TranName", L"");
  item.LongName = LangLookup(L"Tuneup", item.TranName, config.ReadString(section, L"DefaultTran", L""));
  item.Checked = !IsOptIgnored(item.TranName);
  item.Category = category;
  const std::wstring osText = config.ReadString(section, L"OS", L"");
  item.OS = ParseOSSet(osText);
  item.OSBit = bitAll;
  // Count defaults to 1 and is read from the top down, so Count=4 fills RegItem with values 3, 2,
  // 1, 0 in that order; a Count of 0 or less gives no values.
  for (int k = config.ReadInteger(section, L"Count", 1) - 1; k >= 0; --k) {
    item.RegItem.push_back(ReadValue(config, section, k, osText));
  }
  return item;
}

}  // namespace

TCategory CategoryOfPrefix(std::wstring_view prefix) {
  const std::wstring name = Trim(prefix);
  if (name == L"BootSpeedup") return crBoot;
  if (name == L"SystemStable") return crStable;
  if (name == L"NetworkSpeedup") return crNetWork;
  if (name == kSSDCategory) return crSSD;
  return crSysSpeed;
}

TWinVersion VersionOfName(std::wstring_view name) {
  static constexpr std::array<std::pair<const wchar_t*, TWinVersion>, 6> kNames = {{
      {L"osAll", osAll},
      {L"os2K", os2K},
      {L"osXP", osXP},
      {L"osVista", osVista},
      {L"osWin7", osWin7},
      {L"osWin8", osWin8},
  }};
  const std::wstring trimmed = Trim(name);
  for (const auto& [text, version] : kNames) {
    if (trimmed == text) return version;
  }
  // Any name not in the table, "osWin10" or a misspelling alike, falls through to osWin10.
  return osWin10;
}

TOSSet ParseOSSet(std::wstring_view osText) {
  if (IsAllVersions(osText)) return TOSSet{osAll};
  TOSSet set;
  // A text shorter than "[osXP]", such as "[]", yields an empty set, and LoadOptItems then drops
  // the item for every version.
  if (Trim(osText).size() < 6) return set;
  for (const std::wstring& name : BracketedList(osText)) set.Include(VersionOfName(name));
  return set;
}

std::vector<TOSDefaultValue> ParseDefaults(std::wstring_view defaultText, std::wstring_view osText) {
  std::vector<TOSDefaultValue> out;
  const std::wstring text = Trim(defaultText);
  // Empty or one-character texts give no defaults; "[]" goes on and gives one empty default.
  if (text.size() <= 1) return out;
  if (IsAllVersions(osText)) {
    std::wstring_view inner = text;
    if (inner.starts_with(L'[')) inner.remove_prefix(1);
    if (inner.ends_with(L']')) inner.remove_suffix(1);
    out.push_back({osAll, std::wstring(inner)});
    return out;
  }
  const std::vector<std::wstring> entries = BracketedList(text);
  static constexpr std::array<TWinVersion, 5> kFiveVersions = {os2K, osXP, osVista, osWin7, osWin8};
  // Exactly five entries are taken as os2K to osWin8 whatever the OS text lists: "[0,0,0,1,1]"
  // gives os2K "0", osXP "0", osVista "0", osWin7 "1", osWin8 "1".
  if (entries.size() == kFiveVersions.size()) {
    for (std::size_t k = 0; k < entries.size(); ++k) out.push_back({kFiveVersions[k], entries[k]});
    return out;
  }
  const std::vector<std::wstring> versions = BracketedList(osText);
  // Otherwise entries pair with the OS list up to the shorter one: OS "[os2K,osXP]" with "[0,0]"
  // gives os2K "0" and osXP "0".
  for (std::size_t k = 0; k < entries.size() && k < versions.size(); ++k) {
    out.push_back({VersionOfName(versions[k]), entries[k]});
  }
  return out;
}

void LoadOptItems(const TMemIniFile& config, std::vector<TOptItem>& list, TWinVersion running, bool ssdPresent) {
  const int categories = config.ReadInteger(L"Root", L"Count", 0);
  for (int i = 0; i < categories; ++i) {
    const std::wstring rootSection = L"Root" + std::to_wstring(i);
    const std::wstring name = config.ReadString(rootSection, L"Name", L"");
    // This returns rather than continuing, so an unnamed category also drops every category after
    // it.
    if (name.empty()) return;
    if (name == kSSDCategory && !ssdPresent) continue;
    const int count = config.ReadInteger(rootSection, L"Count", 0);
    // Like the empty name above, a zero item count ends the whole load, not just this category.
    if (count == 0) return;
    const TCategory category = CategoryOfPrefix(name);
    for (int n = count - 1; n >= 0; --n) {
      const std::wstring section = name + std::to_wstring(n);
      // The HideSSD test comes before ReadItem, so hidden items are never parsed.
      if (ssdPresent && config.ReadInteger(section, L"HideSSD", 0) == 1) continue;
      TOptItem item = ReadItem(config, section, category);
      if (item.OS.Contains(osAll) || item.OS.Contains(running)) list.push_back(std::move(item));
    }
  }
}

}  // namespace kelvara
