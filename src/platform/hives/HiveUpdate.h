// Brings a hive file in line with the registry's keys below its mount
// point: keys and values the registry no longer holds are removed from the
// hive, keys and values it gained (a restore) are added, changed values
// rewritten. The changes are made in memory on the hive's content; Commit
// writes the whole hive to a temporary file beside it, flushes it to the
// disk and renames it over the hive, so a crash leaves the old file or the
// new one, never a mix.
//
// Which keys to compare is told by their last-write times: a key the
// registry changed (a value written or deleted, a sub-key added or
// removed) carries a newer time than the one read from the hive, and only
// such keys have their values and sub-key lists compared; the others are
// only descended into.
//
// hivex writes every value as one data cell. Windows reads a value of more
// than 16344 bytes from a "big data" record instead, so such a value
// rewritten by hivex would read as garbage on Windows: a key holding one
// is never rewritten, the update fails instead (naming key and value).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hives/HiveHandle.h"
#include "platform/hives/KeptPaths.h"
#include "platform/snapshot/KeyNode.h"

namespace kelvara::platform {

// The largest value data Windows reads from a single cell.
inline constexpr std::size_t kLargestCellValue = 16344;

class HiveUpdate {
 public:
  // Opens the hive for changes kept in memory until Commit.
  bool Open(const std::wstring& fileName, std::wstring& error);
  // Makes the hive's keys equal to `tree` and its sub-keys, leaving alone
  // the sub-trees at the relative paths `kept` (hives mounted inside this
  // one). False with `error` naming the file and the key.
  bool Apply(const KeyNode& tree, const std::vector<std::vector<std::u16string>>& kept, std::wstring& error);
  // Whether Apply changed anything.
  [[nodiscard]] bool Changed() const noexcept { return changed_; }
  // Replaces the file with the changed hive (see above); `serial` tells
  // the temporary files of one process's hives in one folder apart.
  bool Commit(std::uint32_t serial, std::wstring& error);

 private:
  bool ApplyValues(hive_node_h node, const KeyNode& key, std::wstring& error);
  // Adds `key` with its tree below `parent`; `path` is the key's path when
  // it leads towards a kept sub-tree, else empty.
  bool AddTree(hive_node_h parent, const KeyNode& key, const KeptPaths& kept, const std::vector<std::u16string>& path,
               std::wstring& error);
  bool Fail(hive_node_h node, const std::wstring& what, std::wstring& error);

  std::wstring fileName_;
  HiveHandle hive_;
  bool changed_ = false;
};

}  // namespace kelvara::platform
