/*
 * Decides whether a stored registry value matches what a catalogue entry asks for, and turns
 * catalogue text into the raw bytes to write. CheckOptValue compares by the value's kind: strings
 * by trimmed lowercase text, integers as 32-bit numbers. "IoPageLockLimit" is compared against a
 * limit derived from total memory rather than against the catalogue text. The check and
 * OptValueBytes both use ParseOptNumber, so they read a catalogue number the same way.
 */
#include "tuneup/OptValueCheck.h"

#include <cstring>

#include "platform/Text.h"

namespace kelvara {
namespace {

// The stored text of a string value, up to its first NUL.
std::wstring StoredText(const std::vector<std::uint8_t>& data) {
  // Stored string data usually ends with a NUL terminator; cutting at the first NUL keeps it out
  // of the comparison.
  std::wstring text = FromUtf16LeBytes(data.data(), data.size());
  const std::size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return text;
}

}  // namespace

std::int32_t IoPageLockLimitFor(std::uint64_t memoryMiB) {
  if (memoryMiB <= 512) return 16777216;
  if (memoryMiB <= 1000) return 67108864;
  return 134217728;
}

bool IsIoPageLockLimit(const TRegItem& value) { return SameText(value.Value, L"IoPageLockLimit"); }

std::optional<std::int32_t> ParseOptNumber(const std::wstring& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  if (i == text.size()) return std::nullopt;
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    n = n * 10 + (text[i] - L'0');
    // The bound of 2147483648 lets "-2147483648" through and stops n from growing on long digit
    // strings. The check after the sign then rejects "+2147483648".
    if (n > 2147483648LL) return std::nullopt;
  }
  if (negative) n = -n;
  if (n > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

TValueVerdict CheckOptValue(const TRegItem& value, TOptRead read, const TRawValue& stored, std::uint64_t memoryMiB) {
  if (read == TOptRead::Denied) return TValueVerdict::Passes;
  if (read == TOptRead::Missing) {
    return SameText(value.Value, L"EnableSuperfetch") ? TValueVerdict::ItemOptimized : TValueVerdict::ItemUnoptimized;
  }
  const TRegDataKind kind = RegDataKindOf(stored.Type);
  // A stored value of another kind, for example a string where an integer is wanted, makes the
  // item unoptimized without comparing any data.
  if (kind != value.KeyType) return TValueVerdict::ItemUnoptimized;
  bool equal = true;
  if (kind == rdString || kind == rdExpandString) {
    equal = LowerCase(Trim(StoredText(stored.Data))) == LowerCase(value.Data);
  } else if (kind == rdInteger) {
    std::int32_t number = 0;
    // Data shorter than four bytes leaves the number at 0.
    if (stored.Data.size() >= sizeof number) std::memcpy(&number, stored.Data.data(), sizeof number);
    if (IsIoPageLockLimit(value)) {
      equal = number == IoPageLockLimitFor(memoryMiB);
    } else if (const auto wanted = ParseOptNumber(value.Data)) {
      equal = number == *wanted;
    }
  }
  return equal ? TValueVerdict::Passes : TValueVerdict::ItemUnoptimized;
}

std::optional<TRawValue> OptValueBytes(TRegDataKind kind, const std::wstring& text) {
  TRawValue raw;
  if (kind == rdInteger) {
    const auto number = ParseOptNumber(text);
    if (!number) return std::nullopt;
    raw.Type = platform::kRegDword;
    raw.Data.resize(sizeof(std::int32_t));
    std::memcpy(raw.Data.data(), &*number, sizeof(std::int32_t));
    return raw;
  }
  if (kind == rdBinary) return std::nullopt;
  raw.Type = platform::kRegSz;
  raw.Data = ToUtf16LeBytes(text, true);
  return raw;
}

}  // namespace kelvara
