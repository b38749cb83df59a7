/*
 * Makes server replies safe to read. ReplyText cuts the body at its first NUL and copies it
 * sequence by sequence: SequenceLength accepts only well-formed UTF-8, and each rejected byte
 * becomes one U+FFFD. ParseReplyObject passes that text through NestedWithin, a bracket count
 * outside strings, before the parser sees it, and keeps only a JSON object. The Read functions
 * then take single members, giving nullopt for anything missing, of another type or out of range.
 */
#include "online/JsonReply.h"

#include <cstdint>
#include <limits>

#include "platform/Text.h"

namespace kelvara::online {
namespace {

// U+FFFD in its three UTF-8 bytes, appended once per rejected byte.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out, as they could only start overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 needs a second byte from A0 so no three-byte form is overlong; ED stops at 9F so no
    // surrogate code point is encoded.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 needs 90 or above against overlong forms, and F4 stops at 8F, so nothing beyond U+10FFFF
    // passes.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected; its bytes then become one U+FFFD each,
  // as a continuation byte is never accepted as a lead.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// The deepest nesting of arrays and objects, counted until it passes `limit`.
bool NestedWithin(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  // Brackets inside strings, escaped quotes included, are not counted, and a closer without an
  // opener leaves the depth at zero. With a limit of 64, the 65th unclosed "[" returns false.
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::string ReplyText(std::string_view body) {
  const std::size_t nul = body.find('\0');
  if (nul != std::string_view::npos) body = body.substr(0, nul);
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    const std::size_t length = SequenceLength(body, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(body.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::optional<nlohmann::json> ParseReplyObject(std::string_view body) {
  const std::string text = ReplyText(body);
  if (!NestedWithin(text, kMaxReplyDepth)) return std::nullopt;
  try {
    // With exceptions off, a parse error gives a discarded value, which is not an object and so
    // reads as nullopt.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<int> ReadInteger(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(kMax)) return std::nullopt;
    return static_cast<int>(value);
  }
  if (found->is_number_integer()) {
    const auto value = found->get<std::int64_t>();
    if (value < kMin || value > kMax) return std::nullopt;
    return static_cast<int>(value);
  }
  if (found->is_string()) {
    const auto& text = found->get_ref<const std::string&>();
    // Ten digits at most keep the sum far inside 64 bits; "2147483648" passes this test but
    // exceeds the int maximum and is refused. A sign or blank also gives nullopt.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > kMax) return std::nullopt;
    return static_cast<int>(value);
  }
  return std::nullopt;
}

std::optional<std::wstring> ReadText(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return FromUtf8(found->get_ref<const std::string&>());
}

std::optional<TDateTime> ReadDate(std::wstring_view text) {
  // Only the first ten characters are read, so a text in the form yyyy-mm-ddThh:mm reads as its
  // date part.
  if (text.size() < 10 || text[4] != L'-' || text[7] != L'-') return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t count) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
      value = value * 10 + (text[i] - L'0');
    }
    return value;
  };
  const auto year = number(0, 4);
  const auto month = number(5, 2);
  const auto day = number(8, 2);
  if (!year || !month || !day || *year < 1) return std::nullopt;
  TDateParts parts;
  parts.year = *year;
  parts.month = *month;
  parts.day = *day;
  return EncodeDateTime(parts);
}

std::wstring SafeAddress(std::wstring_view text) {
  std::wstring trimmed = Trim(text);
  // The trimmed text is returned, so the address keeps no surrounding blanks.
  if (StartsWithText(trimmed, L"http://") || StartsWithText(trimmed, L"https://")) return trimmed;
  return {};
}

}  // namespace kelvara::online
