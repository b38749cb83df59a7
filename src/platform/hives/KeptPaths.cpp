/*
 * Answers questions about the kept paths by comparing a path, name by name with SameName, against
 * the start of each kept path. An equal length means the path is kept, and a shorter path means it
 * lies on the way to a kept path. OnlyOnTheWay walks a KeyNode tree with both tests.
 */
#include "platform/hives/KeptPaths.h"

#include <algorithm>

#include "platform/snapshot/KeyName.h"

namespace kelvara::platform {
namespace {

// Only `path`'s length is walked, so `longer` must have at least that many names; Is and LeadsTo
// check the sizes first.
bool SamePrefix(const std::vector<std::u16string>& path, const std::vector<std::u16string>& longer) {
  return std::equal(path.begin(), path.end(), longer.begin(),
                    [](const std::u16string& a, const std::u16string& b) { return SameName(a, b); });
}

}  // namespace

KeptPaths::KeptPaths(const std::vector<std::vector<std::u16string>>& paths) : paths_(paths) {}

bool KeptPaths::Is(const std::vector<std::u16string>& path) const {
  return std::any_of(paths_.begin(), paths_.end(),
                     [&path](const auto& kept) { return kept.size() == path.size() && SamePrefix(path, kept); });
}

bool KeptPaths::LeadsTo(const std::vector<std::u16string>& path) const {
  return std::any_of(paths_.begin(), paths_.end(),
                     [&path](const auto& kept) { return kept.size() > path.size() && SamePrefix(path, kept); });
}

bool KeptPaths::OnlyOnTheWay(const KeyNode& key, const std::vector<std::u16string>& path) const {
  if (key.ValueCount() != 0) return false;
  for (std::size_t i = 0; i < key.ChildCount(); ++i) {
    std::vector<std::u16string> childPath = path;
    childPath.emplace_back(key.ChildAt(i).Name());
    if (Is(childPath)) continue;
    // A sub-key that is neither kept nor on the way to a kept path is content of its own, and so
    // is anything held further below.
    if (!LeadsTo(childPath) || !OnlyOnTheWay(key.ChildAt(i), childPath)) return false;
  }
  return true;
}

}  // namespace kelvara::platform
