// One registry hive file opened through hivex, closed when the handle goes.
// Names come out of hivex as UTF-8 and are kept as UTF-16 by the store;
// value data is handed over byte for byte, whatever its type.
#pragma once

#include <hivex.h>

#include <cstdint>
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
// The sub-keys of a key (hivex's own array, freed by the caller through
// the returned holder); false on a damaged list.
struct HiveListFree {
  void operator()(std::size_t* list) const noexcept { std::free(list); }
};
using HiveList = std::unique_ptr<std::size_t[], HiveListFree>;
bool HiveChildren(hive_h* hive, hive_node_h node, HiveList& children);
// Every value of a key in the hive's order; false on a damaged value.
bool HiveValues(hive_h* hive, hive_node_h node, std::vector<HiveValue>& values);

}  // namespace kelvara::platform
