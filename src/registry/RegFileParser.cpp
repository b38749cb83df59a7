/*
 * Turns .reg text into calls on a RegFileSink, stopping at the first malformed line.
 * ParseRegSource takes lines from RegTextLines, hands the first to Parser::Header and each later
 * one to Parser::Line, then calls Parser::Finish. Line sorts a line into a key line, a value line
 * or continued hex data, and the sink gets each operation as soon as its line is accepted. Parser
 * state spans lines: keyState_ decides whether values reach the sink at all, and continuing_ with
 * hexType_, name_, valueLine_ and data_ carries one hex value across lines ending in "\". Every
 * failure goes through Fail, which records line_ and the message in the caller's RegSyntaxError.
 */
#include "registry/RegFileParser.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Text.h"
#include "registry/RegFileText.h"

namespace kelvara {

using platform::HKey;

namespace {

constexpr std::wstring_view kHeader5 = L"Windows Registry Editor Version 5.00";
constexpr std::wstring_view kHeader4 = L"REGEDIT4";
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyNameLength = 255;

struct RootEntry {
  std::wstring_view name;
  HKey root;
};

// Long and short root names map to the same handles; HKEY_PERFORMANCE_DATA and HKEY_DYN_DATA have
// only their long form here, and KeyLine stops at the first matching entry.
constexpr std::array<RootEntry, 12> kRoots = {{
    {L"HKEY_LOCAL_MACHINE", platform::kHkeyLocalMachine},
    {L"HKEY_USERS", platform::kHkeyUsers},
    {L"HKEY_CURRENT_USER", platform::kHkeyCurrentUser},
    {L"HKEY_CLASSES_ROOT", platform::kHkeyClassesRoot},
    {L"HKEY_CURRENT_CONFIG", platform::kHkeyCurrentConfig},
    {L"HKEY_PERFORMANCE_DATA", platform::kHkeyPerformanceData},
    {L"HKEY_DYN_DATA", platform::kHkeyDynData},
    {L"HKLM", platform::kHkeyLocalMachine},
    {L"HKU", platform::kHkeyUsers},
    {L"HKCU", platform::kHkeyCurrentUser},
    {L"HKCR", platform::kHkeyClassesRoot},
    {L"HKCC", platform::kHkeyCurrentConfig},
}};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The value of each ASCII hexadecimal digit, -1 for every other character.
constexpr std::array<std::int8_t, 128> kHexDigits = [] {
  // Every entry starts at -1, then digits and both letter cases are filled in; for example 'b' and
  // 'B' both give 11.
  std::array<std::int8_t, 128> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 10; ++i) table[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
    table[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
  }
  return table;
}();

int HexDigit(wchar_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  // Characters at or above 128 fall outside the table and give -1, so a wide character never
  // indexes past its end.
  return code < kHexDigits.size() ? kHexDigits[code] : -1;
}

// `text` as UTF-16LE bytes with a terminating NUL, into a reused buffer.
void AppendUtf16Le(std::wstring_view text, std::vector<std::uint8_t>& out) {
  // Text without characters beyond the first plane: two bytes each.
  if (std::all_of(text.begin(), text.end(), [](wchar_t wc) { return (static_cast<std::uint32_t>(wc) >> 16) == 0; })) {
    // The buffer is resized to the exact length and overwritten, so earlier contents need no
    // clearing; "AB" becomes the six bytes 41 00 42 00 00 00.
    out.resize((text.size() + 1) * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto unit = static_cast<std::uint32_t>(text[i]);
      out[2 * i] = static_cast<std::uint8_t>(unit & 0xFF);
      out[2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    out[2 * text.size()] = 0;
    out[2 * text.size() + 1] = 0;
    return;
  }
  out.clear();
  out.reserve((text.size() + 1) * 2);
  auto unit = [&out](std::uint32_t u) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  for (const wchar_t wc : text) {
    auto cp = static_cast<std::uint32_t>(wc);
    // A code point above the first plane becomes a surrogate pair: U+1F600 leaves 0xF600 after
    // subtracting, giving 0xD83D and 0xDE00.
    if (cp > 0xFFFF && cp <= 0x10FFFF) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  unit(0);
}

// A short quotation of offending text for a message.
std::wstring Quote(std::wstring_view text) {
  constexpr std::size_t kMax = 40;
  // At most 40 characters are shown; longer text ends in "..." inside the closing quote.
  return L"\"" + std::wstring(text.substr(0, kMax)) + (text.size() > kMax ? L"...\"" : L"\"");
}

// A position in one line.
struct Cursor {
  std::wstring_view text;
  std::size_t at = 0;

  [[nodiscard]] bool AtEnd() const noexcept { return at >= text.size(); }
  // At the end Peek gives NUL, which matches none of the characters the parser looks for, so
  // callers need no separate end test.
  [[nodiscard]] wchar_t Peek() const noexcept { return AtEnd() ? L'\0' : text[at]; }
  [[nodiscard]] std::wstring_view Rest() const noexcept { return text.substr(std::min(at, text.size())); }
  void SkipBlanks() noexcept {
    while (!AtEnd() && IsBlank(text[at])) ++at;
  }
  // Nothing but blanks or a comment up to the end of the line.
  [[nodiscard]] bool OnlyTrailer() noexcept {
    SkipBlanks();
    return AtEnd() || text[at] == L';';
  }
  // Hexadecimal digits, at most `limit` + 1 of them, so that a number with
  // too many digits shows as one; the count read.
  std::size_t HexNumber(std::uint64_t& value, std::size_t limit) noexcept {
    value = 0;
    std::size_t digits = 0;
    // The loop allows limit + 1 digits: with limit 8, "123456789" reads 9 digits, which the caller
    // rejects, instead of stopping at 8 and blaming the text after it.
    for (int d = HexDigit(Peek()); d >= 0 && digits <= limit; d = HexDigit(Peek())) {
      value = value * 16 + static_cast<std::uint64_t>(d);
      ++at;
      ++digits;
    }
    return digits;
  }
  bool Take(std::wstring_view word) noexcept {
    if (!StartsWithText(Rest(), word)) return false;
    at += word.size();
    return true;
  }
};

class Parser {
 public:
  Parser(RegFileSink& sink, RegSyntaxError& error) : sink_(sink), error_(error) {}

  bool Header(std::wstring_view line) {
    const std::wstring header = Trim(line);
    if (header == kHeader5) return true;
    if (header == kHeader4) {
      // Remembered for EndHexValue, which converts hex text types from ANSI in such files.
      regedit4_ = true;
      return true;
    }
    // Lines that end in CR alone run together into this first one.
    if (line.find(L'\r') != std::wstring_view::npos) {
      return Fail(L"the file has no line ends (CR only): its lines must end in CR LF or LF");
    }
    return Fail(L"the first line must be \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\"");
  }

  bool Line(std::wstring_view line, std::size_t number) {
    // Set first so that any Fail during this line reports it.
    line_ = number;
    Cursor c{line};
    c.SkipBlanks();
    // While hex data continues, every line goes to the hex reader first, so a key line there fails
    // as bad hex data, and a "#" line is not a comment.
    if (continuing_) {
      // A blank or comment line ends continued data, as a data line
      // without a final "\" does.
      if (c.OnlyTrailer()) return EndHexValue();
      return HexBytes(c);
    }
    if (c.OnlyTrailer() || c.Peek() == L'#') return true;
    switch (c.Peek()) {
      case L'[':
        return KeyLine(c);
      case L'@':
      case L'"':
        return ValueLine(c);
      default:
        return Fail(L"the line is neither a key, a value nor a comment: " + Quote(c.Rest()));
    }
  }

  bool Finish() {
    // Only a dangling "\" continuation is an error at the end; a file with a header and no keys is
    // accepted.
    if (!continuing_) return true;
    return Fail(L"the file ends inside hex data continued with \"\\\"");
  }

 private:
  // None until the first key line; Deleted makes later values be checked but not handed to the
  // sink, as the header describes.
  enum class KeyState { None, Open, Deleted };

  bool Fail(std::wstring what) {
    error_.line = line_;
    error_.what = std::move(what);
    return false;
  }

  bool KeyLine(Cursor& c) {
    const std::wstring_view rest = c.Rest();
    // The last "]" closes the line, so "[HKCU\a]b]" gives the path "a]b".
    const std::size_t close = rest.rfind(L']');
    if (close == std::wstring_view::npos) return Fail(L"the key line has no closing \"]\"");
    Cursor after{rest, close + 1};
    if (!after.OnlyTrailer()) return Fail(L"unexpected text after the key line: " + Quote(after.Rest()));
    // The "[" is dropped; for "[-HKLM\Software\X\]" this leaves "-HKLM\Software\X\", which becomes
    // a deletion of root HKLM, path "Software\X".
    std::wstring_view full = rest.substr(1, close - 1);
    const bool deletion = !full.empty() && full.front() == L'-';
    if (deletion) full.remove_prefix(1);
    const std::size_t slash = full.find(L'\\');
    const std::wstring_view rootName = full.substr(0, slash);
    std::wstring_view path = slash == std::wstring_view::npos ? std::wstring_view() : full.substr(slash + 1);
    // Only one trailing backslash is dropped; "X\\" leaves "X\", which the empty-part check below
    // refuses.
    if (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
    HKey root = 0;
    for (const RootEntry& entry : kRoots) {
      if (SameText(rootName, entry.name)) {
        root = entry.root;
        break;
      }
    }
    if (root == 0) return Fail(L"unknown root key " + Quote(rootName));
    if (!path.empty() &&
        (path.front() == L'\\' || path.back() == L'\\' || path.find(L"\\\\") != std::wstring_view::npos)) {
      return Fail(L"the key path has an empty part: " + Quote(full));
    }
    if (!CheckKeyLimits(path)) return false;
    if (deletion) {
      // A root alone may be opened for values but not deleted.
      if (path.empty()) return Fail(L"a root key cannot be deleted: " + Quote(full));
      keyState_ = KeyState::Deleted;
      sink_.DeleteKey(line_, root, path);
    } else {
      keyState_ = KeyState::Open;
      sink_.BeginKey(line_, root, path);
    }
    return true;
  }

  // Windows keeps keys at most 512 levels deep with names of at most 255
  // characters; anything beyond cannot come from a registry.
  bool CheckKeyLimits(std::wstring_view path) {
    // Counts the parts and checks each length; "A\B" is 2 levels, and an empty path is 0 levels
    // and passes.
    std::size_t levels = 0;
    std::size_t start = 0;
    while (start < path.size()) {
      std::size_t end = path.find(L'\\', start);
      if (end == std::wstring_view::npos) end = path.size();
      if (end - start > kMaxKeyNameLength) {
        return Fail(L"a key name is longer than 255 characters: " + Quote(path.substr(start, end - start)));
      }
      if (++levels > kMaxKeyDepth) return Fail(L"the key is deeper than 512 levels");
      start = end + 1;
    }
    return true;
  }

  // Reads a quoted text; the cursor stands on the opening quote and ends
  // after the closing one. False when there is none.
  static bool ReadQuoted(Cursor& c, std::wstring& out) {
    out.clear();
    // Steps over the opening quote the caller found.
    ++c.at;
    while (!c.AtEnd()) {
      // The run up to the next quote or backslash is copied at once.
      std::size_t end = c.at;
      while (end < c.text.size() && c.text[end] != L'"' && c.text[end] != L'\\') ++end;
      out.append(c.text.substr(c.at, end - c.at));
      c.at = end;
      if (c.AtEnd()) break;
      const wchar_t ch = c.text[c.at++];
      if (ch == L'"') return true;
      // A backslash before any other character is kept: it is pushed below, and the next character
      // is copied on the next pass; a backslash at the line end is kept and the text then lacks
      // its closing quote.
      if (ch == L'\\' && !c.AtEnd()) {
        switch (c.text[c.at]) {
          case L'\\':
            out.push_back(L'\\');
            ++c.at;
            continue;
          case L'"':
            out.push_back(L'"');
            ++c.at;
            continue;
          case L'n':
            out.push_back(L'\n');
            ++c.at;
            continue;
          case L'r':
            out.push_back(L'\r');
            ++c.at;
            continue;
          default:
            break;
        }
      }
      out.push_back(ch);
    }
    return false;
  }

  bool ValueLine(Cursor& c) {
    // Kept apart from line_ so a hex value continued over lines is reported on its first line.
    valueLine_ = line_;
    if (c.Peek() == L'@') {
      name_.clear();
      ++c.at;
    } else if (!ReadQuoted(c, name_)) {
      return Fail(L"the value name has no closing quote: " + Quote(c.text));
    }
    // The name is read first, so a name without closing quote is reported even before any key
    // line.
    if (keyState_ == KeyState::None) return Fail(L"a value line before any key line");
    c.SkipBlanks();
    if (c.Peek() != L'=') return Fail(L"\"=\" is missing after the value name");
    ++c.at;
    c.SkipBlanks();
    if (c.AtEnd()) return Fail(L"the data of the value is missing");
    if (c.Peek() == L'-') {
      ++c.at;
      if (!c.OnlyTrailer()) return Fail(L"unexpected text after the value data: " + Quote(c.Rest()));
      // Under a deleted key the deletion line is only checked.
      if (keyState_ == KeyState::Open) sink_.DeleteValue(line_, name_);
      return true;
    }
    if (c.Peek() == L'"') return StringData(c);
    if (c.Take(L"dword:")) return DwordData(c);
    if (c.Take(L"hex:")) return BeginHex(c, platform::kRegBinary);
    if (c.Take(L"hex(")) {
      std::uint64_t type = 0;
      // "hex(7):" gives type 7; "hex(100000000):" reads 9 digits and fails.
      const std::size_t digits = c.HexNumber(type, 8);
      if (digits == 0 || digits > 8 || !c.Take(L"):")) {
        return Fail(L"the type of \"hex(N):\" must be 1 to 8 hexadecimal digits: " + Quote(c.Rest()));
      }
      return BeginHex(c, static_cast<std::uint32_t>(type));
    }
    return Fail(L"unknown kind of value data: " + Quote(c.Rest()));
  }

  bool StringData(Cursor& c) {
    if (!ReadQuoted(c, text_)) return Fail(L"the string has no closing quote");
    if (!c.OnlyTrailer()) return Fail(L"unexpected text after the value data: " + Quote(c.Rest()));
    if (keyState_ == KeyState::Open) {
      // data_ doubles as the reused byte buffer; AppendUtf16Le overwrites it, adding the
      // terminating NUL.
      AppendUtf16Le(text_, data_);
      sink_.SetValue(valueLine_, name_, platform::kRegSz, data_);
    }
    return true;
  }

  bool DwordData(Cursor& c) {
    std::uint64_t value = 0;
    const std::size_t digits = c.HexNumber(value, 8);
    if (digits == 0 || digits > 8) return Fail(L"\"dword:\" needs 1 to 8 hexadecimal digits");
    if (!c.OnlyTrailer()) return Fail(L"unexpected text after the value data: " + Quote(c.Rest()));
    if (keyState_ == KeyState::Open) {
      // Stored little-endian: "dword:00000102" gives 02 01 00 00; at most 8 digits always fit 32
      // bits.
      const std::uint8_t data[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                    static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
      sink_.SetValue(valueLine_, name_, platform::kRegDword, data);
    }
    return true;
  }

  bool BeginHex(Cursor& c, std::uint32_t type) {
    hexType_ = type;
    // Cleared here only, so bytes on continuation lines append to the same value.
    data_.clear();
    return HexBytes(c);
  }

  // Bytes "xx,xx,..." up to the end of the line; a final "\" continues
  // them on the next line.
  bool HexBytes(Cursor& c) {
    for (;;) {
      // The bulk in the form the registry editor writes: "xx," followed by
      // another byte. The last byte of a line, blanks and anything unusual
      // take the careful way below.
      const std::wstring_view text = c.text;
      std::size_t at = c.at;
      // For "01,02,03" this takes 01 and 02, each followed by "," and a digit; 03 is left for the
      // careful path, which then meets the line end.
      while (at + 4 <= text.size() && text[at + 2] == L',' && HexDigit(text[at + 3]) >= 0) {
        const int high = HexDigit(text[at]);
        const int low = HexDigit(text[at + 1]);
        // Either digit being -1 makes the OR negative.
        if ((high | low) < 0) break;
        data_.push_back(static_cast<std::uint8_t>(high << 4 | low));
        at += 3;
      }
      c.at = at;
      c.SkipBlanks();
      // A bare "hex:" with no bytes ends here with empty data.
      if (c.AtEnd() || c.Peek() == L';') return EndHexValue();
      if (c.Peek() == L'\\') {
        ++c.at;
        // After "\" only blanks or a comment may follow.
        if (!c.OnlyTrailer()) return Fail(L"unexpected text after \"\\\" in hex data: " + Quote(c.Rest()));
        continuing_ = true;
        return true;
      }
      const std::size_t start = c.at;
      std::uint64_t byte = 0;
      // With limit 2 up to 3 digits are read, so "123" and a lone "1" both give a count other than
      // 2.
      if (c.HexNumber(byte, 2) != 2) {
        return Fail(L"hex data must be bytes of two hexadecimal digits separated by \",\": " +
                    Quote(c.text.substr(start)));
      }
      data_.push_back(static_cast<std::uint8_t>(byte));
      c.SkipBlanks();
      if (c.Peek() == L',') {
        ++c.at;
        // A "," needs a byte after it, here or on a line continued by "\".
        if (c.OnlyTrailer()) return Fail(L"hex data ends with \",\": " + Quote(c.text.substr(start)));
      } else if (!c.AtEnd() && c.Peek() != L'\\' && c.Peek() != L';') {
        return Fail(L"hex data must be bytes of two hexadecimal digits separated by \",\": " +
                    Quote(c.text.substr(start)));
      }
    }
  }

  bool EndHexValue() {
    // Cleared before the key check so values under a deleted key also end their continuation.
    continuing_ = false;
    if (keyState_ != KeyState::Open) return true;
    if (hexType_ == platform::kRegQword && data_.size() != 8) {
      // The registry editor accepts it, so the value is kept as it is.
      sink_.Warning(valueLine_, L"the QWORD value " + (name_.empty() ? std::wstring(L"@") : Quote(name_)) + L" holds " +
                                    Widen(std::to_string(data_.size())) + L" bytes instead of 8");
    }
    const bool ansiText =
        hexType_ == platform::kRegSz || hexType_ == platform::kRegExpandSz || hexType_ == platform::kRegMultiSz;
    // In REGEDIT4 files the hex bytes of text types are ANSI text and are converted so the sink
    // always gets UTF-16LE.
    if (regedit4_ && ansiText) {
      const std::wstring text = FromAnsi(std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()));
      const std::vector<std::uint8_t> data = ToUtf16LeBytes(text, false);
      sink_.SetValue(valueLine_, name_, hexType_, data);
    } else {
      sink_.SetValue(valueLine_, name_, hexType_, data_);
    }
    return true;
  }

  RegFileSink& sink_;
  RegSyntaxError& error_;
  bool regedit4_ = false;
  KeyState keyState_ = KeyState::None;
  std::size_t line_ = 0;
  std::size_t valueLine_ = 0;
  bool continuing_ = false;
  std::uint32_t hexType_ = 0;
  std::wstring name_;
  std::wstring text_;
  std::vector<std::uint8_t> data_;
};

}  // namespace

bool ParseRegSource(RegByteSource& source, RegFileSink& sink, RegSyntaxError& error) {
  // Cleared so a successful parse leaves no stale line or message.
  error = RegSyntaxError{};
  RegTextLines lines(source);
  // Copies the line reader's own fault and line, used whenever reading the text fails rather than
  // the grammar.
  auto textFault = [&lines, &error] {
    error = {lines.FaultLine(), lines.Fault()};
    return false;
  };
  Parser parser(sink, error);
  std::wstring_view line;
  if (!lines.Next(line)) {
    if (lines.Failed()) return textFault();
    // No first line and no read fault means the file held nothing.
    error = {1, L"the file is empty"};
    return false;
  }
  if (!parser.Header(line)) {
    error.line = 1;
    return false;
  }
  while (lines.Next(line)) {
    // Parsing stops at the first bad line; operations already sent to the sink stand.
    if (!parser.Line(line, lines.LineNumber())) return false;
  }
  // A read fault is reported before a dangling continuation would be.
  if (lines.Failed()) return textFault();
  return parser.Finish();
}

bool ParseRegFile(std::span<const std::uint8_t> bytes, RegFileSink& sink, RegSyntaxError& error) {
  // The whole file in memory serves as the byte source, so both entry points share one parse.
  RegMemorySource source(bytes);
  return ParseRegSource(source, sink, error);
}

}  // namespace kelvara
