// One registry hive file opened through hivex, closed when the handle goes.
// Names come out of hivex as UTF-8 and are kept as UTF-16 by the store;
// value data is handed over byte for byte, whatever its type.
#pragma once

#include <hivex.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kelvara::platform {

struct HiveCloser {
  void operator()(hive_h* hive) const noexcept { hivex_close(hive); }
};
using HiveHandle = std::unique_ptr<hive_h, HiveCloser>;

// Opens `fileName` for reading, or with `writable` for changes that are
// only kept in memory until hivex_commit. Null with `error` naming the
// file and the reason.
HiveHandle OpenHive(const std::wstring& fileName, bool writable, std::wstring& error);

// One value as the hive holds it.
struct HiveValue {
  std::u16string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

// A value for hivex_node_set_values. The type number is copied in as
// stored: hive_type names only the types up to 11, and other numbers
// (which hives hold) must not pass through the enumeration.
hive_set_value HiveSetValue(const std::string& name, std::uint32_t type, const std::uint8_t* data, std::size_t size);

// The name of a key; false when hivex cannot read or decode it.
bool HiveNodeName(hive_h* hive, hive_node_h node, std::u16string& name);
namespace detail {
struct HiveFree {
  void operator()(void* p) const noexcept { std::free(p); }
};
}  // namespace detail

// The sub-keys of a key (hivex's own array, freed through the holder);
// false on a damaged list.
using HiveList = std::unique_ptr<std::size_t[], detail::HiveFree>;
bool HiveChildren(hive_h* hive, hive_node_h node, HiveList& children);
// Every value of a key in the hive's order; false on a damaged value.
bool HiveValues(hive_h* hive, hive_node_h node, std::vector<HiveValue>& values);
// Calls `take(name, type, data, size)` for every value of a key in the
// hive's order, without copying; false on a damaged value.
template <typename Take>
bool ForEachHiveValue(hive_h* hive, hive_node_h node, std::u16string& name, Take&& take);

// UTF-8 from hivex as UTF-16 (hivex decodes the hive's names to UTF-8).
void Utf8ToUtf16(const char* text, std::u16string& out);

template <typename Take>
bool ForEachHiveValue(hive_h* hive, hive_node_h node, std::u16string& name, Take&& take) {
  const std::unique_ptr<hive_value_h[], detail::HiveFree> list(hivex_node_values(hive, node));
  if (!list) return false;
  for (std::size_t i = 0; list[i] != 0; ++i) {
    const std::unique_ptr<char, detail::HiveFree> key(hivex_value_key(hive, list[i]));
    // hivex stores the raw type number, which may lie beyond hive_type.
    std::uint32_t type = 0;
    std::size_t size = 0;
    const std::unique_ptr<char, detail::HiveFree> data(
        hivex_value_value(hive, list[i], reinterpret_cast<hive_type*>(&type), &size));
    if (!key || (!data && size != 0)) return false;
    Utf8ToUtf16(key.get(), name);
    take(name, type, reinterpret_cast<const std::uint8_t*>(data.get()), size);
  }
  return true;
}

}  // namespace kelvara::platform
