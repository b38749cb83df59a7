/*
 * Builds and parses the names of atomic-write temporary files. For example, target "a.cfg" with
 * process 42 and serial 7 gives ".a.cfg.tmp42-7", and TemporaryFileOwner on that name returns 42.
 * A name is accepted only when both numbers after the last ".tmp" are 32-bit decimals.
 */
#include "platform/TemporaryNames.h"

namespace kelvara::platform {
namespace {

constexpr std::wstring_view kMarker = L".tmp";

// A non-empty run of decimal digits that fits 32 bits.
std::optional<std::uint32_t> Number(std::wstring_view digits) {
  // Ten digits at most keeps the 64-bit sum from overflowing before the 32-bit check.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::wstring TemporaryFileName(std::wstring_view targetName, std::uint32_t processId, std::uint32_t serial) {
  return L"." + std::wstring(targetName) + std::wstring(kMarker) + std::to_wstring(processId) + L"-" +
         std::to_wstring(serial);
}

std::optional<std::uint32_t> TemporaryFileOwner(std::wstring_view entryName) {
  // Using the last ".tmp" lets a target name that itself contains ".tmp" still parse.
  const std::size_t marker = entryName.rfind(kMarker);
  // A dot, a target name of at least one character, then the marker.
  if (entryName.size() < 2 || entryName.front() != L'.' || marker == std::wstring_view::npos || marker < 2) {
    return std::nullopt;
  }
  const std::wstring_view numbers = entryName.substr(marker + kMarker.size());
  const std::size_t dash = numbers.find(L'-');
  if (dash == std::wstring_view::npos || !Number(numbers.substr(dash + 1))) return std::nullopt;
  return Number(numbers.substr(0, dash));
}

}  // namespace kelvara::platform
