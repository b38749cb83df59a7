/*
 * Turns the bytes of a .reg file into lines of wide text. RegTextLines pulls bytes from a
 * RegByteSource in reads of kReadBytes into raw_. It picks the encoding once, from the first
 * bytes, with DetectRegFileLayout. It then decodes the undecoded bytes up to the last line break
 * into slice_, and Next hands out lines of that slice as views. Refill drives the cycle: it cuts
 * at a buffered line break when there is one, reads more when there is none, and decodes the rest
 * once the source is drained. A decoding or reading fault records the line and message that
 * Failed, FaultLine and Fault report, and Next then returns false.
 */
#include "registry/RegFileText.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"

namespace kelvara {
namespace {

// Bytes read at a time; a slice grows to the end of its last line. Small
// enough for the buffers to stay in the processor's caches and to be
// served from the heap again and again.
constexpr std::size_t kReadBytes = 256u << 10;

// Each char of the prefix is cast to an unsigned byte before comparing, so marks such as
// "\xFF\xFE" match whatever the signedness of char.
bool StartsWithBytes(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

void AppendCodePoint(std::wstring& out, std::uint32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    // With a 16-bit wchar_t a code point above the first plane becomes a surrogate pair: 0x1F600
    // less 0x10000 is 0xF600, which gives 0xD800 + 0x3D and 0xDC00 + 0x200.
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  out.push_back(static_cast<wchar_t>(cp));
}

// UTF-16LE code units as text; pairs of surrogates become one character
// where wchar_t holds code points, unpaired ones stay as they are.
void DecodeUtf16(const std::uint8_t* bytes, std::size_t size, std::wstring& out) {
  // Slices from Refill always have an even size, so no byte is lost by the halving.
  const std::size_t units = size / 2;
  out.resize(units);
  // Most text holds no surrogates: one plain pass widens each unit, and
  // only a slice with surrogates in it is decoded again unit by unit.
  std::uint32_t surrogates = 0;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t c = bytes[2 * i] | (static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8);
    surrogates |= static_cast<std::uint32_t>((c & 0xF800) == 0xD800);
    out[i] = static_cast<wchar_t>(c);
  }
  // With a 16-bit wchar_t the widened units already are the text, surrogates included, so the
  // second pass only runs for wider wchar_t.
  if (sizeof(wchar_t) == 2 || surrogates == 0) return;
  std::size_t n = 0;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t c = bytes[2 * i] | (static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8);
    if constexpr (sizeof(wchar_t) != 2) {
      // A high surrogate followed by a low one joins into one code point: 0xD83D 0xDE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Writes go to out at n, which never passes i,
      // while units are read from bytes, so shrinking in place loses nothing.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
        const std::uint32_t d = bytes[2 * i + 2] | (static_cast<std::uint32_t>(bytes[2 * i + 3]) << 8);
        if (d >= 0xDC00 && d < 0xE000) {
          out[n++] = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
          ++i;
          continue;
        }
      }
    }
    out[n++] = static_cast<wchar_t>(c);
  }
  out.resize(n);
}

// Strict UTF-8; the offset of the first byte that is not UTF-8, or npos.
std::size_t DecodeUtf8(const std::uint8_t* bytes, std::size_t size, std::wstring& out) {
  out.clear();
  out.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t b0 = bytes[i];
    if (b0 < 0x80) {
      out.push_back(static_cast<wchar_t>(b0));
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    std::uint32_t minimum = 0;
    // The lead byte gives the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx four. A
    // continuation byte or 0xF8 and above as lead leaves len at 0, and the sequence fails.
    if ((b0 & 0xE0) == 0xC0) {
      len = 2, cp = b0 & 0x1Fu, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, cp = b0 & 0x0Fu, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, cp = b0 & 0x07u, minimum = 0x10000;
    }
    bool ok = len != 0 && i + len <= size;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const std::uint8_t b = bytes[i + k];
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // This rejects overlong forms such as C0 80 (0 is below the minimum 0x80), values beyond
    // 0x10FFFF and encoded surrogates. The offset returned is that of the sequence's first byte.
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return i;
    AppendCodePoint(out, cp);
    i += len;
  }
  return std::string_view::npos;
}

}  // namespace

RegFileLayout DetectRegFileLayout(std::span<const std::uint8_t> bytes) {
  // textOffset is the mark's length, so the mark is skipped rather than decoded.
  if (StartsWithBytes(bytes, "\xFF\xFE")) return {RegFileEncoding::Utf16Le, 2};
  if (StartsWithBytes(bytes, "\xEF\xBB\xBF")) return {RegFileEncoding::Utf8, 3};
  // With no mark, a non-zero byte followed by a zero byte is read as the first ASCII character of
  // UTF-16LE text.
  if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) return {RegFileEncoding::Utf16Le, 0};
  std::size_t first = 0;
  while (first < bytes.size() && (bytes[first] == ' ' || bytes[first] == '\t')) ++first;
  // Only the "REGEDIT4" header, after any spaces or tabs, selects the ANSI code page; every other
  // start is taken as UTF-8.
  if (StartsWithBytes(bytes.subspan(first), "REGEDIT4")) return {RegFileEncoding::Ansi, 0};
  return {RegFileEncoding::Utf8, 0};
}

bool RegMemorySource::Read(std::vector<std::uint8_t>& out, std::size_t count, std::size_t& got, std::wstring&) {
  // next_ never passes the end, so at the end got is 0 and nothing is appended; this source never
  // reports a failure.
  got = std::min(count, bytes_.size() - next_);
  out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(next_),
             bytes_.begin() + static_cast<std::ptrdiff_t>(next_ + got));
  next_ += got;
  return true;
}

RegTextLines::RegTextLines(RegByteSource& source) : source_(source) {}

bool RegTextLines::Fail(std::size_t line, std::wstring what) {
  faultLine_ = line;
  fault_ = std::move(what);
  return false;
}

bool RegTextLines::ReadMore() {
  // Drop what is decoded before reading on.
  if (rawStart_ > 0) {
    // Only the undecoded tail, a line still waiting for its break, stays in raw_, so the buffer
    // holds about one read plus one partial line.
    raw_.erase(raw_.begin(), raw_.begin() + static_cast<std::ptrdiff_t>(rawStart_));
    rawStart_ = 0;
  }
  std::size_t got = 0;
  std::wstring error;
  if (!source_.Read(raw_, kReadBytes, got, error)) return Fail(lineNumber_ + 1, error);
  if (got == 0) atEnd_ = true;
  // Detection waits for four bytes, which are enough for every mark and for the zero-byte test. If
  // the file ends sooner, it judges whatever arrived, even nothing.
  if (!started_ && (got == 0 || raw_.size() >= 4)) {
    // The encoding from the first bytes of the file.
    started_ = true;
    const RegFileLayout layout = DetectRegFileLayout(raw_);
    encoding_ = layout.encoding;
    rawStart_ = std::min(layout.textOffset, raw_.size());
  }
  return true;
}

bool RegTextLines::Decode(std::size_t count) {
  const std::uint8_t* begin = raw_.data() + rawStart_;
  switch (encoding_) {
    case RegFileEncoding::Utf16Le:
      DecodeUtf16(begin, count, slice_);
      break;
    case RegFileEncoding::Utf8:
      if (const std::size_t bad = DecodeUtf8(begin, count, slice_); bad != std::string_view::npos) {
        const std::size_t line = lineNumber_ + 1 + static_cast<std::size_t>(std::count(begin, begin + bad, '\n'));
        return Fail(line, L"the text is not valid UTF-8 (byte " +
                              Widen(std::to_string(static_cast<unsigned>(begin[bad]))) + L" of the line)");
      }
      break;
    case RegFileEncoding::Ansi:
      slice_ = FromAnsi(std::string_view(reinterpret_cast<const char*>(begin), count));
      break;
  }
  // The decoded bytes count as consumed, and the new slice is read from its start.
  rawStart_ += count;
  at_ = 0;
  return true;
}

bool RegTextLines::Refill() {
  for (;;) {
    const std::size_t available = raw_.size() - rawStart_;
    // The available bytes are cut just after the last line break, so a slice never ends inside a
    // line. A UTF-8 sequence cannot be split there, because the byte 0x0A only occurs as LF.
    if (started_ && available > 0) {
      // Up to just after the last line break read so far.
      std::size_t cut = 0;
      if (encoding_ == RegFileEncoding::Utf16Le) {
        // This scans whole units backwards from the last even offset, and a break is the unit 0A
        // 00. Slices start at even offsets past the mark, so a cut never splits a unit or a
        // surrogate pair.
        for (std::size_t i = (available & ~std::size_t{1}); i >= 2; i -= 2) {
          if (raw_[rawStart_ + i - 2] == '\n' && raw_[rawStart_ + i - 1] == 0) {
            cut = i;
            break;
          }
        }
      } else {
        const auto begin = raw_.begin() + static_cast<std::ptrdiff_t>(rawStart_);
        const auto lf =
            std::find(std::make_reverse_iterator(raw_.end()), std::make_reverse_iterator(begin), std::uint8_t{'\n'});
        // With no LF, lf stops at begin and cut is 0, so the loop reads more.
        cut = static_cast<std::size_t>(lf.base() - begin);
      }
      // At the end of the source, the remaining bytes (a last line without a break) form the final
      // slice.
      if (atEnd_) {
        if (encoding_ == RegFileEncoding::Utf16Le && available % 2 != 0) {
          std::size_t line = lineNumber_ + 1;
          // The breaks before the stray byte are counted, so the message names the line that holds
          // it.
          for (std::size_t i = rawStart_; i + 1 < raw_.size(); i += 2) line += raw_[i] == '\n' && raw_[i + 1] == 0;
          return Fail(line, L"the file has an odd number of bytes: its last byte is half a UTF-16 character");
        }
        cut = available;
      }
      if (cut > 0) return Decode(cut);
    } else if (started_ && atEnd_) {
      // Nothing is left and the source is drained: this is the end of the text, not a fault.
      return false;
    }
    // No break is buffered yet, so a line of any length grows raw_ until its break or the end
    // arrives.
    if (!ReadMore()) return false;
  }
}

bool RegTextLines::Next(std::wstring_view& line) {
  // A new slice is decoded only once the current one is used up, which keeps lineNumber_ equal to
  // the lines before the slice.
  if (at_ >= slice_.size() && !Refill()) return false;
  const std::size_t lf = slice_.find(L'\n', at_);
  const std::size_t stop = lf == std::wstring::npos ? slice_.size() : lf;
  std::size_t length = stop - at_;
  // A CR just before the LF belongs to a CR LF break and is dropped; a CR anywhere else stays in
  // the line.
  if (length > 0 && slice_[at_ + length - 1] == L'\r') --length;
  line = std::wstring_view(slice_).substr(at_, length);
  // A slice that ends without LF, which happens only for the last line, leaves at_ at its size, so
  // the next call refills and finds the end.
  at_ = lf == std::wstring::npos ? slice_.size() : lf + 1;
  ++lineNumber_;
  return true;
}

}  // namespace kelvara
