/*
 * Holds an INI file in memory as sections and entries kept in file order, each with an index from
 * name to position. Load decodes the file's bytes and SetText parses them. Reads go through Find,
 * while every Write, DeleteKey or EraseSection call changes the in-memory copy and also records
 * the change, per section, in changes_. SaveChanges holds a lock file while it rereads the file as
 * it is now, replays the recorded changes onto it with ApplyChangesTo, writes the result
 * atomically and adopts it; UpdateFile writes the in-memory text instead. A load error makes both
 * saves refuse.
 */
#include "config/MemIniFile.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara {

namespace detail {

// Names differing only in letter case hash alike, which keeps the hash consistent with TextEqual's
// SameText comparison; e.g. "key" and "KEY" give the same value.
std::size_t TextHash::operator()(std::wstring_view text) const noexcept {
  // FNV-1a over the upper-cased code units; ASCII, nearly every key, is
  // upper-cased in line.
  std::uint64_t hash = 14695981039346656037ull;
  for (const wchar_t c : text) {
    // Below 0x80 only 'a' to 'z' change, by 32; every other code unit goes through UpperChar.
    const wchar_t upper = c < 0x80 ? (c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c) : UpperChar(c);
    hash ^= static_cast<std::uint64_t>(upper);
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

bool TextEqual::operator()(std::wstring_view a, std::wstring_view b) const noexcept { return SameText(a, b); }

}  // namespace detail

namespace {

// Trim without a copy: drops blanks and control characters at both ends.
std::wstring_view TrimmedView(std::wstring_view text) {
  // Every code unit up to 0x20 counts as blank, so a line of only spaces and tabs trims to empty.
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<std::uint32_t>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<std::uint32_t>(text[end - 1]) <= 0x20) --end;
  return text.substr(begin, end - begin);
}

// Keeps a written name or value on one line of Text(); e.g. "a\r\nb" becomes "a  b".
std::wstring WithoutLineBreaks(std::wstring_view text) {
  std::wstring result(text);
  for (wchar_t& c : result) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  return result;
}

// Takes an optional sign, then "$" or "0x" for hexadecimal, decimal otherwise; e.g. "-$10" gives
// -16 and "12abc" gives nullopt, as from_chars must consume the whole text.
std::optional<int> ParseInteger(std::wstring_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) {
    negative = text[0] == L'-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == L'$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 1 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.size() > 24) return std::nullopt;
  std::string narrow;
  for (const wchar_t c : text) {
    // A second sign is refused here, since from_chars would otherwise read a "-" after the prefix;
    // a non-ASCII character also fails.
    if (c > 0x7F || c == L'-' || c == L'+') return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  long long value = 0;
  const char* end = narrow.data() + narrow.size();
  const auto result = std::from_chars(narrow.data(), end, value, base);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  if (negative) value = -value;
  // E.g. "$FFFFFFFF" parses as 4294967295 and becomes -1; larger hexadecimal values and
  // out-of-range decimals fail below.
  if (base == 16 && value > std::numeric_limits<int>::max() && value <= 0xFFFFFFFFll) {
    // "$FFFFFFFF" is how a negative 32-bit number is written in hexadecimal.
    value -= 0x100000000ll;
  }
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

bool Representable(const std::wstring& text, TextEncoding encoding) {
  // Only the ANSI code page can lose characters; the text fits when it survives a round trip
  // through it.
  if (encoding != TextEncoding::Ansi) return true;
  const std::string ansi = ToAnsi(text);
  return FromAnsi(ansi) == text;
}

// Files without a byte-order mark are written only in these encodings, so
// only they need to be assumed when such a file is read again.
TextEncoding EncodingWithoutMark(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf16Le:
      return encoding;
    case TextEncoding::Ansi:
    case TextEncoding::Utf8Bom:
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom:
      break;
  }
  // ANSI and the byte-order-mark encodings all read back as ANSI when the mark is missing.
  return TextEncoding::Ansi;
}

// Whether `text` holds a character no INI text has: NUL or another C0
// control character besides tab, line feed and carriage return.
bool HoldsControlCharacters(std::wstring_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](wchar_t c) { return c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r'; });
}

}  // namespace

// readEncoding_ is what a later reread assumes for a file without a mark, while encoding_ is what
// a save writes.
TMemIniFile::TMemIniFile(std::wstring fileName, TextEncoding encoding)
    : fileName_(std::move(fileName)), encoding_(encoding), readEncoding_(EncodingWithoutMark(encoding)) {}

TMemIniFile TMemIniFile::Load(const std::wstring& fileName, TextEncoding defaultEncoding) {
  // A plain UTF-16LE default is written with its mark, but is still assumed as given when reading.
  TMemIniFile ini(fileName, defaultEncoding == TextEncoding::Utf16Le ? TextEncoding::Utf16LeBom : defaultEncoding);
  ini.readEncoding_ = defaultEncoding;
  auto& files = platform::HostFiles();
  // A missing file is no error: it loads empty and the first save creates it.
  if (!files.FileExists(fileName)) return ini;
  std::vector<std::uint8_t> bytes;
  platform::HostFileError error;
  if (!files.ReadFile(fileName, bytes, error)) {
    // Any load error is kept in loadError_, and every later save refuses while it is set.
    ini.loadError_ = error.message.empty() ? L"cannot read " + fileName : error.message;
    return ini;
  }
  DecodedText decoded = DecodeText(bytes, defaultEncoding);
  // Frees the raw bytes before the text is parsed.
  bytes = {};
  if (HoldsControlCharacters(decoded.text)) {
    // Binary data, or UTF-16 without its byte-order mark read as ANSI. The
    // keys that can be told are read, but the file is never replaced: a
    // save would keep only those and lose the settings it could not read.
    ini.loadError_ = L"it holds control characters: it is binary data or UTF-16 without its byte-order mark";
  }
  // Saves keep the encoding DecodeText found in the file.
  ini.encoding_ = decoded.encoding;
  ini.SetText(decoded.text);
  return ini;
}

// Parses line by line. Lines are trimmed, and blank lines, lines starting with ';' and lines
// before the first section are skipped. A repeated section continues the earlier one, and a
// repeated key keeps its first value; e.g. "[A]\nx = 1\nx=2" gives A.x "1". Clear drops the parsed
// text but not the recorded changes.
void TMemIniFile::SetText(std::wstring_view text) {
  Clear();
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(L"\r\n", pos);
    if (end == std::wstring_view::npos) end = text.size();
    const std::wstring_view line = TrimmedView(text.substr(pos, end - pos));
    pos = end;
    // "\r\n", a lone "\r" or a lone "\n" each end one line.
    if (pos < text.size() && text[pos] == L'\r') ++pos;
    if (pos < text.size() && text[pos] == L'\n') ++pos;

    if (line.empty() || line[0] == L';') continue;
    if (line.front() == L'[' && line.back() == L']' && line.size() >= 2) {
      current = &AddSection(TrimmedView(line.substr(1, line.size() - 2)));
      continue;
    }
    if (current == nullptr) continue;
    const std::size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) {
      // A line without '=' becomes a key with an empty value.
      AddEntry(*current, std::wstring(line), {});
    } else {
      AddEntry(*current, std::wstring(TrimmedView(line.substr(0, equals))),
               std::wstring(TrimmedView(line.substr(equals + 1))));
    }
  }
}

// Writes sections and entries in stored order, with CRLF line ends and a blank line after each
// section. Comments and lines outside sections, skipped by SetText, do not appear in the result.
std::wstring TMemIniFile::Text() const {
  std::wstring text;
  for (const Section& section : sections_) {
    text += L'[';
    text += section.name;
    text += L"]\r\n";
    for (const TIniEntry& entry : section.entries) {
      text += entry.key;
      text += L'=';
      text += entry.value;
      text += L"\r\n";
    }
    text += L"\r\n";
  }
  return text;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::wstring_view section) const {
  const auto it = sectionIndex_.find(section);
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// Returns the existing section when the name matches; otherwise appends it and records its
// position in sectionIndex_.
TMemIniFile::Section& TMemIniFile::AddSection(std::wstring_view section) {
  const auto it = sectionIndex_.find(section);
  if (it != sectionIndex_.end()) return sections_[it->second];
  sections_.push_back(Section{std::wstring(section), {}, {}});
  sectionIndex_.emplace(std::wstring(section), sections_.size() - 1);
  return sections_.back();
}

void TMemIniFile::AddEntry(Section& section, std::wstring key, std::wstring value) {
  // The first value for a key stays; SetValue is the path that overwrites.
  if (section.index.contains(key)) return;
  section.index.emplace(key, section.entries.size());
  section.entries.push_back(TIniEntry{std::move(key), std::move(value)});
}

// Needed after an erase, as every later section moves down one position.
void TMemIniFile::RebuildSectionIndex() {
  sectionIndex_.clear();
  for (std::size_t i = 0; i < sections_.size(); ++i) sectionIndex_.emplace(sections_[i].name, i);
}

bool TMemIniFile::SectionExists(std::wstring_view section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(std::wstring_view section, std::wstring_view key) const {
  return Find(section, key) != nullptr;
}

const std::wstring* TMemIniFile::Find(std::wstring_view section, std::wstring_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return nullptr;
  const auto it = s->index.find(key);
  return it == s->index.end() ? nullptr : &s->entries[it->second].value;
}

std::vector<std::wstring> TMemIniFile::ReadSections() const {
  std::vector<std::wstring> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

std::vector<std::wstring> TMemIniFile::ReadSection(std::wstring_view section) const {
  std::vector<std::wstring> keys;
  if (const Section* s = FindSection(section)) {
    keys.reserve(s->entries.size());
    for (const TIniEntry& entry : s->entries) keys.push_back(entry.key);
  }
  return keys;
}

std::vector<TIniEntry> TMemIniFile::ReadSectionValues(std::wstring_view section) const {
  const Section* s = FindSection(section);
  // Returns a copy of the entries, empty for an unknown section.
  return s == nullptr ? std::vector<TIniEntry>{} : s->entries;
}

std::wstring TMemIniFile::ReadString(std::wstring_view section, std::wstring_view key,
                                     std::wstring_view defaultValue) const {
  const std::wstring* value = Find(section, key);
  return value != nullptr ? *value : std::wstring(defaultValue);
}

int TMemIniFile::ReadInteger(std::wstring_view section, std::wstring_view key, int defaultValue) const {
  const std::wstring* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  // Text that is not a whole number gives the default; e.g. "abc" gives it, and "$1F" gives 31.
  return ParseInteger(*value).value_or(defaultValue);
}

bool TMemIniFile::ReadBool(std::wstring_view section, std::wstring_view key, bool defaultValue) const {
  // Any non-zero number reads as true; text such as "yes" gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(std::wstring_view section, std::wstring_view key, double defaultValue) const {
  const std::wstring* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  // Parsed with the system decimal separator, the one WriteFloat uses.
  return TextToFloat(*value, platform::System().DecimalSeparator()).value_or(defaultValue);
}

TDateTime TMemIniFile::ReadFloatDate(std::wstring_view section, std::wstring_view key, TDateTime defaultValue) const {
  const std::wstring* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  // A number is tried first, then date text, so both stored forms read back.
  if (const auto number = TextToFloat(*value, platform::System().DecimalSeparator())) return *number;
  return ParseDateText(*value).value_or(defaultValue);
}

TDateTime TMemIniFile::ReadDateText(std::wstring_view section, std::wstring_view key, TDateTime defaultValue) const {
  const std::wstring* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  return ParseDateText(*value).value_or(defaultValue);
}

TColor TMemIniFile::ReadColor(std::wstring_view section, std::wstring_view key, TColor defaultValue) const {
  const std::wstring* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  return TextToColor(*value).value_or(defaultValue);
}

void TMemIniFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  const std::wstring cleanSection = WithoutLineBreaks(section);
  const std::wstring cleanKey = WithoutLineBreaks(key);
  // Line breaks become spaces in the section, key and value before the value is set and recorded
  // for SaveChanges.
  std::wstring cleanValue = WithoutLineBreaks(value);
  SetValue(cleanSection, cleanKey, cleanValue);
  RecordKey(cleanSection, cleanKey, std::move(cleanValue));
}

void TMemIniFile::WriteInteger(std::wstring_view section, std::wstring_view key, int value) {
  WriteString(section, key, std::to_wstring(value));
}

void TMemIniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value) {
  WriteString(section, key, value ? L"1" : L"0");
}

void TMemIniFile::WriteFloat(std::wstring_view section, std::wstring_view key, double value) {
  WriteString(section, key, FloatToText(value, platform::System().DecimalSeparator()));
}

void TMemIniFile::WriteFloatDate(std::wstring_view section, std::wstring_view key, TDateTime value) {
  // Stored as a plain number, which ReadFloatDate reads back.
  WriteFloat(section, key, value);
}

void TMemIniFile::WriteDateText(std::wstring_view section, std::wstring_view key, TDateTime value) {
  WriteString(section, key, FormatDateText(value));
}

void TMemIniFile::WriteColor(std::wstring_view section, std::wstring_view key, TColor value) {
  WriteString(section, key, ColorToText(value));
}

void TMemIniFile::EraseSection(std::wstring_view section) {
  RemoveSection(section);
  // The erasure replaces any key changes recorded for the section before it. Keys written later
  // are recorded after it and replayed after the removal.
  SectionChange& change = ChangeOf(section);
  change.erased = true;
  change.keys.clear();
  change.keyIndex.clear();
}

void TMemIniFile::DeleteKey(std::wstring_view section, std::wstring_view key) {
  RemoveKey(section, key);
  // A nullopt value records a removal for SaveChanges.
  RecordKey(section, key, std::nullopt);
}

// Changes the in-memory copy only; the Write and Delete methods record the change themselves.
void TMemIniFile::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  Section& s = AddSection(section);
  const auto it = s.index.find(key);
  if (it != s.index.end()) {
    s.entries[it->second].value = value;
  } else {
    AddEntry(s, std::wstring(key), std::wstring(value));
  }
}

void TMemIniFile::RemoveSection(std::wstring_view section) {
  const auto it = sectionIndex_.find(section);
  if (it == sectionIndex_.end()) return;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  RebuildSectionIndex();
}

void TMemIniFile::RemoveKey(std::wstring_view section, std::wstring_view key) {
  const auto sit = sectionIndex_.find(section);
  if (sit == sectionIndex_.end()) return;
  Section& s = sections_[sit->second];
  const auto kit = s.index.find(key);
  if (kit == s.index.end()) return;
  const std::size_t removed = kit->second;
  s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(removed));
  s.index.erase(kit);
  // Entries after the removed one moved down, so their indexed positions drop by one; e.g.
  // removing position 1 of three turns 2 into 1.
  for (auto& [name, position] : s.index) {
    if (position > removed) --position;
  }
}

// The recorded changes stay, so a SetText does not undo what a later save will merge.
void TMemIniFile::Clear() {
  sections_.clear();
  sectionIndex_.clear();
}

TMemIniFile::SectionChange& TMemIniFile::ChangeOf(std::wstring_view section) {
  const auto it = changeIndex_.find(section);
  if (it != changeIndex_.end()) return changes_[it->second];
  changes_.push_back(SectionChange{std::wstring(section), false, {}, {}});
  changeIndex_.emplace(std::wstring(section), changes_.size() - 1);
  return changes_.back();
}

// A key recorded again keeps its first position with the newest value, or nullopt for a removal.
void TMemIniFile::RecordKey(std::wstring_view section, std::wstring_view key, std::optional<std::wstring> value) {
  SectionChange& change = ChangeOf(section);
  const auto it = change.keyIndex.find(key);
  if (it != change.keyIndex.end()) {
    change.keys[it->second].second = std::move(value);
    return;
  }
  change.keyIndex.emplace(std::wstring(key), change.keys.size());
  change.keys.emplace_back(std::wstring(key), std::move(value));
}

void TMemIniFile::ApplyChangesTo(TMemIniFile& target) const {
  // Each section's erasure came before the key changes kept with it, and
  // changes to different sections are independent, so replaying section by
  // section gives the keys and values that replaying every call in its order
  // would (sections new to the file may come in another order).
  for (const SectionChange& change : changes_) {
    // An erasure removes the section from the target together with whatever another process had
    // put in it.
    if (change.erased) target.RemoveSection(change.name);
    for (const auto& [key, value] : change.keys) {
      if (value) {
        target.SetValue(change.name, key, *value);
      } else {
        target.RemoveKey(change.name, key);
      }
    }
  }
}

void TMemIniFile::ForgetChanges() {
  changes_.clear();
  changeIndex_.clear();
}

bool TMemIniFile::RefuseSave(std::wstring_view when, const std::wstring& why, platform::HostFileError& error) const {
  // Sets the error and returns false, leaving the file and the recorded changes as they are.
  error = {true, fileName_ + L" was not saved, as it " + std::wstring(when) + L" (" + why +
                     L"); saving would replace the settings it holds."};
  return false;
}

// Writes the whole in-memory text over the file without rereading it, so anything another process
// saved since is replaced.
bool TMemIniFile::UpdateFile(platform::HostFileError& error) {
  error = {};
  if (!loadError_.empty()) return RefuseSave(L"could not be read when the program started", loadError_, error);
  const std::wstring text = Text();
  // A new file is written in the ANSI code page unless that would lose
  // characters; the wider encoding is then kept for later saves.
  if (!Representable(text, encoding_)) encoding_ = TextEncoding::Utf16LeBom;
  if (!platform::HostFiles().WriteFileAtomic(fileName_, EncodeText(text, encoding_), error)) return false;
  ForgetChanges();
  return true;
}

bool TMemIniFile::SaveChanges(platform::HostFileError& error, std::chrono::milliseconds lockWait) {
  error = {};
  if (!loadError_.empty()) return RefuseSave(L"could not be read when the program started", loadError_, error);
  // With nothing recorded, the file is not touched, not even locked.
  if (changes_.empty()) return true;
  auto& files = platform::HostFiles();
  // Held from the reading to the renaming, so that two saves cannot both
  // start from the same file and one drop what the other added.
  platform::HostFileError lockError;
  const auto lock = files.LockFile(fileName_ + L".lock", lockWait, lockError);
  if (!lock) {
    error = {true, fileName_ + L" was not saved: " + lockError.message};
    return false;
  }
  // Reads the file as it is now, with the encoding this object assumes for files without a mark; a
  // missing file starts empty.
  TMemIniFile current =
      files.FileExists(fileName_) ? Load(fileName_, readEncoding_) : TMemIniFile(fileName_, encoding_);
  // A file that has become unreadable is not overwritten.
  if (!current.loadError_.empty()) return RefuseSave(L"cannot be read now", current.loadError_, error);
  ApplyChangesTo(current);
  const std::wstring text = current.Text();
  if (!Representable(text, current.encoding_)) current.encoding_ = TextEncoding::Utf16LeBom;
  // On a failed write the method returns before ForgetChanges, so the changes are kept for the
  // next try.
  if (!files.WriteFileAtomic(fileName_, EncodeText(text, current.encoding_), error)) return false;
  encoding_ = current.encoding_;
  // The merged result becomes this object's content, so it now also holds what other processes
  // saved.
  sections_ = std::move(current.sections_);
  sectionIndex_ = std::move(current.sectionIndex_);
  ForgetChanges();
  return true;
}

}  // namespace kelvara
