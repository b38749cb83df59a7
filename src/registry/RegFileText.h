// The text layer of .reg files: which encoding a file uses, and its
// physical lines.
//
// "Windows Registry Editor Version 5.00" files are UTF-16LE (with or
// without byte-order mark) or UTF-8; "REGEDIT4" files are in the ANSI code
// page. A UTF-16 byte-order mark, or a zero second byte, selects UTF-16LE;
// a UTF-8 mark selects UTF-8; otherwise the header decides.
//
// Text that cannot be decoded is a fault of the file, never replaced: a
// UTF-16 file with an odd number of bytes, and bytes of a UTF-8 file that
// are no UTF-8 (also encoded surrogates, which no Windows text holds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara {

enum class RegFileEncoding { Utf16Le, Utf8, Ansi };

struct RegFileLayout {
  RegFileEncoding encoding = RegFileEncoding::Utf8;
  std::size_t textOffset = 0;  // bytes of the byte-order mark
};

RegFileLayout DetectRegFileLayout(std::span<const std::uint8_t> bytes);

// Where a file's bytes come from, in pieces of any size.
class RegByteSource {
 public:
  virtual ~RegByteSource() = default;
  // Appends up to `count` bytes to `out`; `got` 0 at the end of the file.
  // False when reading fails, with the reason in `error`.
  virtual bool Read(std::vector<std::uint8_t>& out, std::size_t count, std::size_t& got, std::wstring& error) = 0;
};

// The bytes of a file already in memory.
class RegMemorySource final : public RegByteSource {
 public:
  explicit RegMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Read(std::vector<std::uint8_t>& out, std::size_t count, std::size_t& got, std::wstring& error) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// The lines of a file's text, without their line breaks (LF or CR LF).
// The bytes are read and decoded in slices that end at a line break, so a
// file is never held whole, lines cost no allocation and a line of any
// length is returned whole.
class RegTextLines {
 public:
  explicit RegTextLines(RegByteSource& source);

  // The next line; false after the last one or on a fault (see Failed).
  // The view stays valid until the next call.
  bool Next(std::wstring_view& line);
  // The 1-based number of the line last returned.
  [[nodiscard]] std::size_t LineNumber() const noexcept { return lineNumber_; }
  // Why Next returned false before the end: the line and what is wrong.
  [[nodiscard]] bool Failed() const noexcept { return !fault_.empty(); }
  [[nodiscard]] std::size_t FaultLine() const noexcept { return faultLine_; }
  [[nodiscard]] const std::wstring& Fault() const noexcept { return fault_; }

 private:
  bool Refill();
  bool ReadMore();
  bool Decode(std::size_t count);
  bool Fail(std::size_t line, std::wstring what);

  RegByteSource& source_;
  RegFileEncoding encoding_ = RegFileEncoding::Utf8;
  bool started_ = false;
  bool atEnd_ = false;
  std::vector<std::uint8_t> raw_;  // bytes read, not yet decoded
  std::size_t rawStart_ = 0;       // first byte of raw_ not yet decoded
  std::wstring slice_;
  std::size_t at_ = 0;  // first character of slice_ not yet returned
  // Slices end just after a line break and are returned whole before the
  // next one is decoded: the lines before a slice are the lines returned.
  std::size_t lineNumber_ = 0;
  std::size_t faultLine_ = 0;
  std::wstring fault_;
};

}  // namespace kelvara
