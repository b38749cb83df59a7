/*
 * Builds a 16-digit lowercase hexadecimal suffix by XOR-mixing two draws from std::random_device,
 * the steady clock's tick count and a process-wide call counter.
 */
#include "sysutil/UniqueName.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace kelvara {

std::wstring UniqueNameSuffix() {
  // Atomic, so concurrent callers each take a distinct count.
  static std::atomic<std::uint64_t> counter{0};
  std::random_device random;
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::uint64_t mixed = (static_cast<std::uint64_t>(random()) << 32) ^ random() ^
                              (ticks * 0x9E3779B97F4A7C15ULL) ^ (counter.fetch_add(1) << 48);
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text(16, L'0');
  // Nibbles are written from the most significant one down, and every position is written, so the
  // text is always exactly 16 digits.
  for (int i = 0; i < 16; ++i) text[static_cast<std::size_t>(i)] = kDigits[(mixed >> (60 - 4 * i)) & 0xF];
  return text;
}

}  // namespace kelvara
