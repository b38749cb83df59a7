// The tune-up catalogue's types: categories, the Windows versions an item
// applies to, one registry value of an item and one item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RegistryApi.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {

enum TCategory : int { crBoot = 0, crSysSpeed, crNetWork, crStable, crSSD };

// A set of TWinVersion, one bit per version.
class TOSSet {
 public:
  TOSSet() = default;
  TOSSet(std::initializer_list<TWinVersion> versions) {
    for (TWinVersion v : versions) Include(v);
  }
  void Include(TWinVersion v) noexcept { bits_ |= Bit(v); }
  [[nodiscard]] bool Contains(TWinVersion v) const noexcept { return (bits_ & Bit(v)) != 0; }
  [[nodiscard]] bool Empty() const noexcept { return bits_ == 0; }
  friend bool operator==(TOSSet, TOSSet) = default;

 private:
  static constexpr std::uint8_t Bit(TWinVersion v) noexcept { return static_cast<std::uint8_t>(1u << v); }
  std::uint8_t bits_ = 0;
};

enum TOSBit : int { bitAll = 0, bit32, bit64 };

// The Windows default of one value on one Windows version; "nil" means
// Windows has no such value.
struct TOSDefaultValue {
  TWinVersion OSName = osAll;
  std::wstring Value;
};

// The registry data types in the order of their ordinals 0 to 4.
enum TRegDataKind : int { rdUnknown = 0, rdString, rdExpandString, rdInteger, rdBinary };

// The kind of a raw registry type number.
TRegDataKind RegDataKindOf(std::uint32_t rawType) noexcept;

struct TRegItem {
  platform::HKey RootKey = platform::kHkeyLocalMachine;
  std::wstring Key;
  std::wstring Value;
  std::wstring Data;  // the optimized data, as text
  std::vector<TOSDefaultValue> Default;
  TRegDataKind KeyType = rdUnknown;
};

struct TOptItem {
  bool Checked = true;
  std::wstring LongName;
  std::wstring TranName;
  std::vector<TRegItem> RegItem;
  TCategory Category = crSysSpeed;
  TOSSet OS;
  TOSBit OSBit = bitAll;
  bool Optimized = true;
};

}  // namespace kelvara
