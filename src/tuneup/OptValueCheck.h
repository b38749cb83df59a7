// Whether one catalogue value is already as the tune-up wants it, and the
// numbers and texts it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tuneup/OptRegistry.h"
#include "tuneup/uOptDefine.h"

namespace kelvara {

enum class TValueVerdict {
  Passes,           // this value is optimized; look at the next one
  ItemOptimized,    // the item counts as optimized, whatever its other values
  ItemUnoptimized,  // the item is not optimized
};

// "IoPageLockLimit" by total physical memory: up to 512 MiB 16777216, up to
// 1000 MiB 67108864, above 134217728.
std::int32_t IoPageLockLimitFor(std::uint64_t memoryMiB);
bool IsIoPageLockLimit(const TRegItem& value);

// Decimal text with an optional sign as a 32-bit number; nullopt otherwise.
std::optional<std::int32_t> ParseOptNumber(const std::wstring& text);

// The verdict on a value's current state (read without creating anything).
// A missing key or value decides the item: unoptimized, except for
// "EnableSuperfetch", which makes it optimized. A refused read passes.
TValueVerdict CheckOptValue(const TRegItem& value, TOptRead read, const TRawValue& stored, std::uint64_t memoryMiB);

// The raw type and bytes that store `text` by the value's kind: a REG_SZ
// for unknown and string kinds (expand strings too), a REG_DWORD for
// integers; nullopt when nothing is written (binary, or a number that is
// not one).
std::optional<TRawValue> OptValueBytes(TRegDataKind kind, const std::wstring& text);

}  // namespace kelvara
