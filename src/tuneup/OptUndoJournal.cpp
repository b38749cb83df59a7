/*
 * Loads, keeps and writes the undo journal as two lists held in memory, one of value records and
 * one of key records, with the file as their lasting copy. Load parses the file line by line
 * through ParseLine, which reverses the escaping and hex encoding that Save applies. A fault on
 * any line empties both lists and sets unreadable_, which from then on makes Record and Save
 * refuse. Record appends only records not yet present and saves at once, shrinking the lists back
 * to their old sizes when the write fails. DropValue and DropKey change memory only, until the
 * next Save.
 */
#include "tuneup/OptUndoJournal.h"

#include <algorithm>
#include <utility>

#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegPaths.h"

namespace kelvara {
namespace {

// The first line of a file must equal this text exactly; Load treats any other first line as
// damage.
constexpr wchar_t kHeader[] = L"Kelvara tune-up undo journal 1";

std::wstring Escape(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    switch (c) {
      case L'\\':
        out += L"\\\\";
        break;
      case L'\t':
        out += L"\\t";
        break;
      case L'\r':
        out += L"\\r";
        break;
      case L'\n':
        out += L"\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reverses Escape. It returns false on an unknown escape such as "\x", so a damaged name fails its
// line instead of being read wrongly.
bool Unescape(const std::wstring& text, std::wstring& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\') {
      out += text[i];
      continue;
    }
    // A backslash as the last character has nothing to escape.
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case L'\\':
        out += L'\\';
        break;
      case L't':
        out += L'\t';
        break;
      case L'r':
        out += L'\r';
        break;
      case L'n':
        out += L'\n';
        break;
      default:
        return false;
    }
  }
  return true;
}

// Writes two lowercase digits per byte, high nibble first: {0x0a, 0xff} gives "0aff".
std::wstring Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Accepts lowercase digits only, which matches what Hex writes.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

bool FromHex(const std::wstring& text, std::vector<std::uint8_t>& out) {
  // An odd length cannot hold whole bytes.
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

// Splits at every tab and keeps empty fields: "a\t\tb" gives three fields, and a line with no tab
// gives one. Escape turns tabs inside names into "\t", so every raw tab separates fields.
std::vector<std::wstring> Fields(const std::wstring& line) {
  std::vector<std::wstring> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find(L'\t', start);
    out.push_back(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
    if (tab == std::wstring::npos) return out;
    start = tab + 1;
  }
}

// The root of a record, by the long name it was written with.
bool ParseRoot(const std::wstring& name, platform::HKey& root) {
  // Only these five roots can be read back; a record naming any other root fails its line.
  for (platform::HKey candidate : {platform::kHkeyClassesRoot, platform::kHkeyCurrentUser, platform::kHkeyLocalMachine,
                                   platform::kHkeyUsers, platform::kHkeyCurrentConfig}) {
    if (RootKeyToName(candidate) == name) {
      root = candidate;
      return true;
    }
  }
  return false;
}

// A key line has exactly three fields and a value line exactly seven. Anything else, including an
// empty line, counts as damage.
bool ParseLine(const std::wstring& line, std::vector<TOptValueRecord>& values, std::vector<TOptKeyRecord>& keys) {
  const std::vector<std::wstring> f = Fields(line);
  if (f.size() == 3 && f[0] == L"K") {
    TOptKeyRecord key;
    if (!ParseRoot(f[1], key.Root) || !Unescape(f[2], key.Key)) return false;
    keys.push_back(std::move(key));
    return true;
  }
  if (f.size() != 7 || f[0] != L"V" || (f[4] != L"0" && f[4] != L"1")) return false;
  TOptValueRecord value;
  if (!ParseRoot(f[1], value.Root) || !Unescape(f[2], value.Key) || !Unescape(f[3], value.Value)) return false;
  value.Existed = f[4] == L"1";
  // Allowing one to ten decimal digits only keeps stoull from throwing. Ten digits can still
  // exceed 32 bits ("9999999999"), which the next check rejects.
  if (f[5].empty() || f[5].size() > 10 ||
      !std::all_of(f[5].begin(), f[5].end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
    return false;
  }
  const unsigned long long type = std::stoull(f[5]);
  if (type > 0xFFFFFFFFull) return false;
  value.Type = static_cast<std::uint32_t>(type);
  if (!FromHex(f[6], value.Data)) return false;
  values.push_back(std::move(value));
  return true;
}

}  // namespace

TOptUndoJournal::TOptUndoJournal(std::wstring fileName) : fileName_(std::move(fileName)) {}

// Clears both lists and the unreadable flag first, so a reload starts from nothing whatever an
// earlier Load found.
bool TOptUndoJournal::Load(std::wstring& error) {
  values_.clear();
  keys_.clear();
  unreadable_ = false;
  platform::HostFilesApi& files = platform::HostFiles();
  if (!files.FileExists(fileName_)) return true;
  std::vector<std::uint8_t> bytes;
  platform::HostFileError readError;
  if (!files.ReadFile(fileName_, bytes, readError)) {
    unreadable_ = true;
    error = L"cannot read the tune-up undo journal \"" + fileName_ + L"\": " + readError.message;
    return false;
  }
  const std::wstring text = DecodeText(bytes, TextEncoding::Utf8).text;
  std::size_t start = 0;
  int lineNumber = 0;
  // A final line break adds no empty line, because the loop ends at the text's end. An empty file
  // yields no lines at all and loads as an empty journal without its header.
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    // Strips the CR of the CRLF line ends that Save writes.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    start = end + 1;
    ++lineNumber;
    // ParseLine appends to the lists as it goes, so records from earlier lines are already in
    // memory when a later line fails.
    const bool ok = lineNumber == 1 ? line == kHeader : ParseLine(line, values_, keys_);
    if (!ok) {
      // Discards what the earlier lines added, so a damaged file never yields a partial journal.
      values_.clear();
      keys_.clear();
      unreadable_ = true;
      error = L"the tune-up undo journal \"" + fileName_ + L"\" is damaged at line " + std::to_wstring(lineNumber);
      return false;
    }
  }
  return true;
}

const TOptValueRecord* TOptUndoJournal::FindValue(platform::HKey root, const std::wstring& key,
                                                  const std::wstring& value) const {
  for (const TOptValueRecord& r : values_) {
    if (r.Root == root && SameText(r.Key, key) && SameText(r.Value, value)) return &r;
  }
  return nullptr;
}

bool TOptUndoJournal::IsCreatedKey(platform::HKey root, const std::wstring& key) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [&](const TOptKeyRecord& r) { return r.Root == root && SameText(r.Key, key); });
}

// The sizes taken before the change let a failed save remove exactly the records this call
// appended.
bool TOptUndoJournal::Record(const TOptValueRecord& value, const std::vector<std::wstring>& createdKeys,
                             std::wstring& error) {
  const auto savedValues = values_.size();
  const auto savedKeys = keys_.size();
  // An existing record is left untouched, because it holds the state from before the first change,
  // which is what an undo must put back.
  if (FindValue(value.Root, value.Key, value.Value) == nullptr) values_.push_back(value);
  for (const std::wstring& key : createdKeys) {
    if (!IsCreatedKey(value.Root, key)) keys_.push_back({value.Root, key});
  }
  // With nothing new to write, the call succeeds without touching the file, but it still refuses
  // when the file could not be read.
  if (values_.size() == savedValues && keys_.size() == savedKeys) return !unreadable_;
  if (Save(error)) return true;
  values_.resize(savedValues);
  keys_.resize(savedKeys);
  return false;
}

void TOptUndoJournal::DropValue(platform::HKey root, const std::wstring& key, const std::wstring& value) {
  std::erase_if(values_, [&](const TOptValueRecord& r) {
    return r.Root == root && SameText(r.Key, key) && SameText(r.Value, value);
  });
}

void TOptUndoJournal::DropKey(platform::HKey root, const std::wstring& key) {
  std::erase_if(keys_, [&](const TOptKeyRecord& r) { return r.Root == root && SameText(r.Key, key); });
}

// An unreadable file is left alone, since writing now would replace records that were never
// loaded.
bool TOptUndoJournal::Save(std::wstring& error) {
  if (unreadable_) {
    error = L"the tune-up undo journal \"" + fileName_ + L"\" could not be read and is kept as it is";
    return false;
  }
  platform::HostFilesApi& files = platform::HostFiles();
  platform::HostFileError writeError;
  // With no records left, the file is deleted rather than written with only its header. A file
  // that is already absent counts as success.
  if (values_.empty() && keys_.empty()) {
    if (!files.FileExists(fileName_) || files.DeleteFile(fileName_, writeError)) return true;
    error = L"cannot remove the tune-up undo journal \"" + fileName_ + L"\": " + writeError.message;
    return false;
  }
  std::wstring text = std::wstring(kHeader) + L"\r\n";
  for (const TOptValueRecord& r : values_) {
    text += L"V\t" + RootKeyToName(r.Root) + L"\t" + Escape(r.Key) + L"\t" + Escape(r.Value) + L"\t" +
            (r.Existed ? L"1" : L"0") + L"\t" + std::to_wstring(r.Type) + L"\t" + Hex(r.Data) + L"\r\n";
  }
  for (const TOptKeyRecord& r : keys_) text += L"K\t" + RootKeyToName(r.Root) + L"\t" + Escape(r.Key) + L"\r\n";
  // A failure here leaves the lists in memory as they are; Record shrinks them back itself.
  if (files.WriteFileAtomic(fileName_, EncodeText(text, TextEncoding::Utf8), writeError)) return true;
  error = L"cannot write the tune-up undo journal \"" + fileName_ + L"\": " + writeError.message;
  return false;
}

}  // namespace kelvara
