/*
 * Reads facts about the machine from the registry trees being built: its bitness, its profile list
 * and its Windows version. Each lookup walks the builder's trees from a base root by key name. A
 * value is read only when its registry type matches, so a missing key or a wrong type leaves that
 * fact at its default or nullopt.
 */
#include "cli/MachineFacts.h"

#include <cstdint>
#include <cwchar>
#include <initializer_list>

namespace kelvara::cli {
namespace {

// Follows the parts one child at a time from the base root. Any missing step gives nullptr, and an
// empty list gives the root itself.
const platform::KeyNode* FindKey(platform::StoreBuilder& built, platform::KeyBase base,
                                 std::initializer_list<std::u16string_view> parts) {
  const platform::KeyNode* node = &built.Root(base);
  for (const std::u16string_view part : parts) {
    if ((node = built.FindChild(*node, part)) == nullptr) return nullptr;
  }
  return node;
}

// Only REG_SZ and REG_EXPAND_SZ count. The UTF-16LE data is cut at its first NUL, so a stored
// terminator does not end up in the text.
std::optional<std::wstring> TextValue(const platform::KeyNode& key, std::u16string_view name) {
  const platform::ValueEntry* value = key.FindValue(name);
  if (value == nullptr || (value->Type() != platform::kRegSz && value->Type() != platform::kRegExpandSz)) {
    return std::nullopt;
  }
  std::wstring text = FromUtf16LeBytes(value->Data(), value->Size());
  if (const auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
  return text;
}

// Requires a DWORD exactly 4 bytes long and reads it little-endian; bytes 0A 00 00 00 give 10. The
// top byte is widened to unsigned before the 24-bit shift.
std::optional<unsigned> DwordValue(const platform::KeyNode& key, std::u16string_view name) {
  const platform::ValueEntry* value = key.FindValue(name);
  if (value == nullptr || value->Type() != platform::kRegDword || value->Size() != 4) return std::nullopt;
  const std::uint8_t* d = value->Data();
  return d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<unsigned>(d[3]) << 24);
}

}  // namespace

MachineFacts ReadMachineFacts(platform::StoreBuilder& built) {
  MachineFacts facts;
  using platform::KeyBase;
  // A Wow6432Node key is only the first guess at 64-bit. The architecture read below replaces it
  // when it is found.
  facts.is64Bit = FindKey(built, KeyBase::Machine, {u"SOFTWARE", u"Wow6432Node"}) != nullptr;
  // The processor architecture Windows was installed for, in the current
  // control set, when the registry holds the SYSTEM hive.
  if (const platform::KeyNode* select = FindKey(built, KeyBase::Machine, {u"SYSTEM", u"Select"})) {
    // Select\Current names the control set in use, defaulting to 1 when absent. The number is
    // padded to three digits, so 1 becomes ControlSet001 and 12 becomes ControlSet012.
    std::wstring set = std::to_wstring(DwordValue(*select, u"Current").value_or(1));
    set = L"ControlSet" + std::wstring(set.size() < 3 ? 3 - set.size() : 0, L'0') + set;
    if (const platform::KeyNode* environment = FindKey(
            built, KeyBase::Machine, {u"SYSTEM", ToUtf16(set), u"Control", u"Session Manager", u"Environment"})) {
      if (auto architecture = TextValue(*environment, u"PROCESSOR_ARCHITECTURE")) {
        // Only AMD64 or ARM64 mean 64-bit, so any other architecture turns a Wow6432Node guess
        // back to false.
        facts.is64Bit = SameText(*architecture, L"AMD64") || SameText(*architecture, L"ARM64");
      }
    }
  }
  if (const platform::KeyNode* list = FindKey(
          built, KeyBase::Machine, {u"SOFTWARE", u"Microsoft", u"Windows NT", u"CurrentVersion", u"ProfileList"})) {
    for (std::size_t i = 0; i < list->ChildCount(); ++i) {
      const platform::KeyNode& profile = list->ChildAt(i);
      // Skips profiles without a text ProfileImagePath. The map is keyed by the subkey name, which
      // is the SID.
      if (auto path = TextValue(profile, u"ProfileImagePath")) facts.profiles[FromUtf16(profile.Name())] = *path;
    }
  }
  if (const platform::KeyNode* version =
          FindKey(built, KeyBase::Machine, {u"SOFTWARE", u"Microsoft", u"Windows NT", u"CurrentVersion"})) {
    facts.major = DwordValue(*version, u"CurrentMajorVersionNumber");
    facts.minor = DwordValue(*version, u"CurrentMinorVersionNumber");
    // Windows before 10 names its version only as text ("6.1").
    if (auto text = TextValue(*version, u"CurrentVersion"); text && (!facts.major || !facts.minor)) {
      if (const std::size_t dot = text->find(L'.'); dot != std::wstring::npos) {
        facts.major = static_cast<unsigned>(std::wcstoul(text->c_str(), nullptr, 10));
        facts.minor = static_cast<unsigned>(std::wcstoul(text->c_str() + dot + 1, nullptr, 10));
      }
    }
    // Only leading digits count: "22631" gives 22631, and text that starts with a non-digit gives
    // 0.
    if (auto text = TextValue(*version, u"CurrentBuildNumber")) {
      unsigned b = 0;
      for (const wchar_t c : *text) {
        if (c < L'0' || c > L'9') break;
        b = b * 10 + static_cast<unsigned>(c - L'0');
      }
      facts.build = b;
    }
  }
  return facts;
}

}  // namespace kelvara::cli
