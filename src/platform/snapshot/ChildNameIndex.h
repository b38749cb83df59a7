// The sub-keys of one parent found by name while a StoreBuilder fills them
// in an order of their own (the parent's list is sorted only when the fill
// ends). An open-addressing table of their places in the parent's list,
// hashed on the upper-cased name: one allocation per parent instead of one
// per sub-key, so building it and dropping it stay cheap for parents with
// hundreds of thousands of sub-keys. Beside it, the start of each name in
// the form sorting compares, read while the name is at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/snapshot/KeyNode.h"

namespace kelvara::platform {

class ChildNameIndex {
 public:
  // Indexes the sub-keys `parent` has now.
  explicit ChildNameIndex(const KeyNode& parent);

  // The sub-key named `name` (whose HashName is `hash`), or null.
  [[nodiscard]] KeyNode* Find(const KeyNode& parent, std::u16string_view name, std::uint32_t hash) const noexcept;
  // Indexes the sub-key at `position` of the parent, the last one, named
  // `name` (not indexed yet), whose HashName is `hash`.
  void Add(std::size_t position, std::u16string_view name, std::uint32_t hash);
  // NameOrderPrefix of each sub-key's name, by position: sorting the
  // parent then reads few names again (KeyNode::SortChildren).
  [[nodiscard]] const std::vector<std::uint64_t>& OrderPrefixes() const noexcept { return prefixes_; }

 private:
  struct Slot {
    std::uint32_t place = 0;  // position in the parent's list + 1; 0 when free
    std::uint32_t hash = 0;
  };
  void Place(Slot slot) noexcept;
  void Grow();

  std::vector<Slot> slots_;  // a power of two, at most half of them used
  std::size_t used_ = 0;
  std::vector<std::uint64_t> prefixes_;
};

}  // namespace kelvara::platform
