// Reading the JSON replies of the update and news servers: whatever bytes
// arrive, the readers below give a value or "missing", never an exception
// and never a crash. A server can send anything, so:
// - the body counts up to its first NUL byte and is decoded as UTF-8 with
//   U+FFFD for every malformed byte (one bad byte keeps the rest);
// - a text nested deeper than kMaxReplyDepth is refused before parsing;
// - integers are JSON integers or strings of decimal digits that fit 32
//   bits; fractions, larger numbers and other types read as missing;
// - texts are JSON strings; any other type reads as missing;
// - dates are "yyyy-mm-dd" at the start of a text, with range checks;
// - addresses are used only when, trimmed, they start with "http://" or
//   "https://": anything else (a share path, "file:", a program) reaches
//   the shell's "open" otherwise.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "config/DateTime.h"

namespace kelvara::online {

inline constexpr std::size_t kMaxReplyDepth = 64;

// The body up to its first NUL byte, as valid UTF-8.
std::string ReplyText(std::string_view body);

// The body parsed as a JSON object; nullopt when it is not JSON, not an
// object, or nested deeper than kMaxReplyDepth.
std::optional<nlohmann::json> ParseReplyObject(std::string_view body);

std::optional<int> ReadInteger(const nlohmann::json& object, const char* key);
std::optional<std::wstring> ReadText(const nlohmann::json& object, const char* key);
// A "yyyy-mm-dd" date at the start of `text` (anything may follow).
std::optional<TDateTime> ReadDate(std::wstring_view text);
// `text` trimmed when it starts with "http://" or "https://" (any case);
// otherwise empty.
std::wstring SafeAddress(std::wstring_view text);

}  // namespace kelvara::online
