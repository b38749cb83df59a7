// Where other hives are mounted inside a hive (a user's classes hive in the
// user hive's Software\Classes): paths from the hive's root that an update
// of the outer hive leaves alone.
#pragma once

#include <string>
#include <vector>

#include "platform/snapshot/KeyNode.h"

namespace kelvara::platform {

// Holds the paths by reference: they must outlive it.
class KeptPaths {
 public:
  explicit KeptPaths(const std::vector<std::vector<std::u16string>>& paths);
  [[nodiscard]] bool Empty() const noexcept { return paths_.empty(); }
  // The path is one of them.
  [[nodiscard]] bool Is(const std::vector<std::u16string>& path) const;
  // The path lies on the way to one of them.
  [[nodiscard]] bool LeadsTo(const std::vector<std::u16string>& path) const;
  // The key at `path` holds nothing of its own: no values, and sub-keys
  // only on the way to them.
  [[nodiscard]] bool OnlyOnTheWay(const KeyNode& key, const std::vector<std::u16string>& path) const;

 private:
  const std::vector<std::vector<std::u16string>>& paths_;
};

}  // namespace kelvara::platform
