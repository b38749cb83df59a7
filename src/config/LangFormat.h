// Texts with numbers and names filled in: "%d" takes the next number, "%s"
// the next text and "%%" is a percent sign. A translation that does not fit
// the values it is given (a "%s" where a number comes, more directives than
// values, an unknown directive) is not shown half-filled: the English text
// is formatted instead.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvara {

using TFormatArg = std::variant<std::int64_t, std::wstring>;

// nullopt when `pattern` does not fit `args`; values left over are ignored.
std::optional<std::wstring> FormatText(std::wstring_view pattern, std::initializer_list<TFormatArg> args);

// LangLookup of the text, formatted with `args`; the English default
// formatted when the looked-up text does not fit them (and the pattern
// itself when neither does).
std::wstring LangLookupFormat(std::wstring_view section, std::wstring_view key, std::wstring_view defaultText,
                              std::initializer_list<TFormatArg> args);

}  // namespace kelvara
