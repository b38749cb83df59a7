/*
 * Builds the machine and users trees in memory, keeping each parent's sub-keys in name order while
 * they arrive that way and giving a parent a hash index by name the first time one arrives out of
 * order. Child and FindChild choose their search from the parent's kChildrenUnsorted flag,
 * DeleteChild keeps the indexes in step with the tree, and Finish sorts the indexed parents, drops
 * the indexes and hands over both roots. New keys and values pass through CountAllocation, which
 * can make the fill fail on purpose.
 */
#include "platform/snapshot/StoreBuilder.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "platform/snapshot/RegistryStore.h"

namespace kelvara::platform {

// Every key this builder creates gets the same last-write time, taken once here.
StoreBuilder::StoreBuilder()
    : machine_(std::make_unique<KeyNode>(u"MACHINE")),
      users_(std::make_unique<KeyNode>(u"USER")),
      fileTime_(FileTimeNow()) {
  machine_->SetLastWriteTime(fileTime_);
  users_->SetLastWriteTime(fileTime_);
}

StoreBuilder::~StoreBuilder() = default;

// Any base other than Users gives the machine tree.
KeyNode& StoreBuilder::Root(KeyBase base) noexcept { return base == KeyBase::Users ? *users_ : *machine_; }

void StoreBuilder::CountAllocation() {
  if (!failArmed_) return;
  // FailAllocationsAfter(2) lets two allocations pass and makes the third throw; deleting keys or
  // values counts nothing.
  if (allocationsLeft_ == 0) throw std::bad_alloc();
  --allocationsLeft_;
}

void StoreBuilder::FailAllocationsAfter(std::size_t count) noexcept {
  failArmed_ = true;
  allocationsLeft_ = count;
}

ChildNameIndex& StoreBuilder::IndexOf(const KeyNode& parent) const {
  // A parent without an index makes at() throw std::out_of_range, so only parents flagged
  // kChildrenUnsorted may come here.
  if (lastIndexed_ != &parent) {
    lastIndex_ = &indexes_.at(&parent).names;
    lastIndexed_ = &parent;
  }
  return *lastIndex_;
}

KeyNode* StoreBuilder::FindChild(const KeyNode& parent, std::u16string_view name) const {
  if (parent.Has(KeyNode::kChildrenUnsorted)) return IndexOf(parent).Find(parent, name, HashName(name));
  // Sub-keys that arrived in order are sorted: the last one is the most
  // likely match, else a binary search finds it.
  const std::size_t count = parent.ChildCount();
  if (count == 0) return nullptr;
  KeyNode& last = parent.ChildAt(count - 1);
  // If the last sub-key sorts before the name, the name would belong after every sub-key, so it is
  // missing.
  const int order = CompareNames(last.Name(), name);
  if (order == 0) return &last;
  if (order < 0) return nullptr;
  return parent.FindChild(name);
}

KeyNode& StoreBuilder::AppendNew(KeyNode& parent, std::u16string_view name) {
  CountAllocation();
  KeyNode& child = parent.AppendChild(name);
  child.SetLastWriteTime(fileTime_);
  return child;
}

KeyNode& StoreBuilder::Child(KeyNode& parent, std::u16string_view name) {
  if (parent.Has(KeyNode::kChildrenUnsorted)) {
    ChildNameIndex& index = IndexOf(parent);
    const std::uint32_t hash = HashName(name);
    if (KeyNode* found = index.Find(parent, name, hash)) return *found;
    KeyNode& child = AppendNew(parent, name);
    // The new sub-key sits at the end, so its place is ChildCount() - 1.
    index.Add(parent.ChildCount() - 1, name, hash);
    return child;
  }
  const std::size_t count = parent.ChildCount();
  if (count != 0) {
    // In order so far: a name after the last one is new, another one is
    // found by a binary search or is the first out of order.
    const int order = CompareNames(parent.ChildAt(count - 1).Name(), name);
    if (order == 0) return parent.ChildAt(count - 1);
    // The name sorts before the last sub-key, so appending it breaks the order; the index is built
    // after the append so it also covers the new key, and the flag then sends every later look-up
    // through it.
    if (order > 0) {
      if (KeyNode* found = parent.FindChild(name)) return *found;
      KeyNode& child = AppendNew(parent, name);
      indexes_.emplace(&parent, IndexedParent{&parent, ChildNameIndex(parent)});
      parent.Set(KeyNode::kChildrenUnsorted, true);
      return child;
    }
  }
  // An empty parent, or a name that sorts after the last sub-key, keeps the order with a plain
  // append.
  return AppendNew(parent, name);
}

void StoreBuilder::DeleteChild(KeyNode& parent, std::u16string_view name) {
  KeyNode* child = FindChild(parent, name);
  if (child == nullptr) return;
  // The child's place is found by comparing addresses along the parent's sub-keys.
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    if (&parent.ChildAt(i) != child) continue;
    std::unique_ptr<KeyNode> removed = parent.TakeChildAt(i);
    // The places after the removed one moved: index the parent afresh.
    lastIndexed_ = nullptr;
    if (parent.Has(KeyNode::kChildrenUnsorted)) IndexOf(parent) = ChildNameIndex(parent);
    // Indexes of the removed tree's keys go with it.
    std::vector<const KeyNode*> pending{removed.get()};
    // An explicit stack walks the removed tree, so its depth does not matter; the nodes are freed
    // only when removed goes out of scope after the walk.
    while (!pending.empty()) {
      const KeyNode* node = pending.back();
      pending.pop_back();
      // Erasing these entries could leave lastIndex_ pointing at freed memory; the reset of
      // lastIndexed_ above keeps that pointer from being used.
      if (node->Has(KeyNode::kChildrenUnsorted)) indexes_.erase(node);
      for (std::size_t j = 0; j < node->ChildCount(); ++j) pending.push_back(&node->ChildAt(j));
    }
    break;
  }
}

void StoreBuilder::SetValue(KeyNode& key, std::u16string_view name, std::uint32_t type, const std::uint8_t* data,
                            std::uint32_t size) {
  CountAllocation();
  key.SetValue(name, type, data, size);
}

void StoreBuilder::DeleteValue(KeyNode& key, std::u16string_view name) { key.RemoveValue(name); }

void StoreBuilder::Finish(std::unique_ptr<KeyNode>& machine, std::unique_ptr<KeyNode>& users) {
  for (auto& [key, parent] : indexes_) {
    // Each out-of-order parent is sorted once here and from then on reads as ordered.
    parent.node->SortChildren(parent.names.OrderPrefixes());
    parent.node->Set(KeyNode::kChildrenUnsorted, false);
  }
  indexes_.clear();
  lastIndexed_ = nullptr;
  // Fresh empty roots replace the ones handed over, so Root stays usable after Finish.
  machine = std::exchange(machine_, std::make_unique<KeyNode>(u"MACHINE"));
  users = std::exchange(users_, std::make_unique<KeyNode>(u"USER"));
}

}  // namespace kelvara::platform
