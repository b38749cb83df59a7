/*
 * Formats by walking the pattern and taking the values in order, failing on any mismatch so that
 * LangLookupFormat can fall back from the translation to the English default.
 */
#include "config/LangFormat.h"

#include "config/LangLookup.h"

namespace kelvara {

std::optional<std::wstring> FormatText(std::wstring_view pattern, std::initializer_list<TFormatArg> args) {
  std::wstring out;
  out.reserve(pattern.size() + 16);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t c = pattern[i];
    if (c != L'%') {
      out += c;
      continue;
    }
    // A lone % at the end of the pattern fails.
    if (i + 1 >= pattern.size()) return std::nullopt;
    const wchar_t directive = pattern[++i];
    if (directive == L'%') {
      out += L'%';
      continue;
    }
    if (next == args.end()) return std::nullopt;
    // The value's type must match its directive: "%d" given a text, or an unknown "%x", gives
    // nullopt.
    if (directive == L'd' && std::holds_alternative<std::int64_t>(*next)) {
      out += std::to_wstring(std::get<std::int64_t>(*next));
    } else if (directive == L's' && std::holds_alternative<std::wstring>(*next)) {
      out += std::get<std::wstring>(*next);
    } else {
      return std::nullopt;
    }
    ++next;
  }
  return out;
}

std::wstring LangLookupFormat(std::wstring_view section, std::wstring_view key, std::wstring_view defaultText,
                              std::initializer_list<TFormatArg> args) {
  if (auto text = FormatText(LangLookup(section, key, defaultText), args)) return *text;
  if (auto text = FormatText(defaultText, args)) return *text;
  // Reached only when the default itself does not fit, e.g. "%d" with no values.
  return std::wstring(defaultText);
}

}  // namespace kelvara
