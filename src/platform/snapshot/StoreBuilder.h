// Filling a fresh in-memory registry in bulk, away from the store the
// program reads: every source of a whole registry (registry exports,
// offline hive files) builds its machine and users trees here and hands
// them to RegistryStore::AdoptTrees only once it has read everything, so a
// source that fails half-way leaves the store as it was.
//
// How to fill: start from Root(KeyBase::Machine) or Root(KeyBase::Users)
// (never Classes: the merged classes view belongs to the store), descend
// with Child, which finds or creates one sub-key, and set values on the
// nodes it returns. Keep the nodes of the current path and descend from
// the deepest one that still applies: a depth-first source then costs one
// look-up per key. Sub-keys may arrive in any order: a parent whose
// sub-keys come out of order gets a hash index by name for the rest of
// the fill, so no order makes filling quadratic. Finish (called by
// AdoptTrees) sorts those parents once and drops the indexes whole.
//
// Out of memory: every allocation of the fill may throw std::bad_alloc,
// which leaves the builder to be discarded. FailAllocationsAfter makes
// the fill throw it on purpose after a number of new keys and values, so
// that the callers' handling of exhaustion can be tested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/snapshot/ChildNameIndex.h"
#include "platform/snapshot/KeyNode.h"
#include "platform/snapshot/ViewMapping.h"

namespace kelvara::platform {

class StoreBuilder {
 public:
  StoreBuilder();
  StoreBuilder(const StoreBuilder&) = delete;
  StoreBuilder& operator=(const StoreBuilder&) = delete;
  ~StoreBuilder();

  // The root of the machine tree or of the users tree.
  [[nodiscard]] KeyNode& Root(KeyBase base) noexcept;
  // The sub-key `name` of `parent`, created when missing.
  KeyNode& Child(KeyNode& parent, std::u16string_view name);
  // The sub-key, or null when missing.
  [[nodiscard]] KeyNode* FindChild(const KeyNode& parent, std::u16string_view name) const;
  // Removes the sub-key with its whole tree; nothing when missing.
  void DeleteChild(KeyNode& parent, std::u16string_view name);
  void SetValue(KeyNode& key, std::u16string_view name, std::uint32_t type, const std::uint8_t* data,
                std::uint32_t size);
  void DeleteValue(KeyNode& key, std::u16string_view name);

  // After `count` more new keys and values, the fill throws std::bad_alloc.
  void FailAllocationsAfter(std::size_t count) noexcept;

  // Sorts what arrived out of order and hands over both trees.
  void Finish(std::unique_ptr<KeyNode>& machine, std::unique_ptr<KeyNode>& users);

 private:
  // The index of a parent flagged kChildrenUnsorted.
  ChildNameIndex& IndexOf(const KeyNode& parent) const;
  KeyNode& AppendNew(KeyNode& parent, std::u16string_view name);
  void CountAllocation();

  std::unique_ptr<KeyNode> machine_;
  std::unique_ptr<KeyNode> users_;
  // The parents whose sub-keys arrived out of order, and the last one
  // looked up: a depth-first source asks for the same parent again and
  // again while it adds siblings.
  struct IndexedParent {
    KeyNode* node;
    ChildNameIndex names;
  };
  mutable std::unordered_map<const KeyNode*, IndexedParent> indexes_;
  mutable const KeyNode* lastIndexed_ = nullptr;
  mutable ChildNameIndex* lastIndex_ = nullptr;
  std::uint64_t fileTime_;
  bool failArmed_ = false;
  std::size_t allocationsLeft_ = 0;
};

}  // namespace kelvara::platform
