#include "platform/snapshot/StoreBuilder.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "platform/snapshot/RegistryStore.h"

namespace kelvara::platform {

StoreBuilder::StoreBuilder()
    : machine_(std::make_unique<KeyNode>(u"MACHINE")),
      users_(std::make_unique<KeyNode>(u"USER")),
      fileTime_(FileTimeNow()) {
  machine_->SetLastWriteTime(fileTime_);
  users_->SetLastWriteTime(fileTime_);
}

StoreBuilder::~StoreBuilder() = default;

KeyNode& StoreBuilder::Root(KeyBase base) noexcept { return base == KeyBase::Users ? *users_ : *machine_; }

void StoreBuilder::CountAllocation() {
  if (!failArmed_) return;
  if (allocationsLeft_ == 0) throw std::bad_alloc();
  --allocationsLeft_;
}

void StoreBuilder::FailAllocationsAfter(std::size_t count) noexcept {
  failArmed_ = true;
  allocationsLeft_ = count;
}

KeyNode* StoreBuilder::FindChild(const KeyNode& parent, std::u16string_view name) const {
  if (auto indexed = indexes_.find(&parent); indexed != indexes_.end()) {
    auto it = indexed->second.names.find(name);
    return it == indexed->second.names.end() ? nullptr : *it;
  }
  // Sub-keys that arrived in order are sorted: the last one is the most
  // likely match, else a binary search finds it.
  const std::size_t count = parent.ChildCount();
  if (count == 0) return nullptr;
  KeyNode& last = parent.ChildAt(count - 1);
  const int order = CompareNames(last.Name(), name);
  if (order == 0) return &last;
  if (order < 0) return nullptr;
  return parent.FindChild(name);
}

KeyNode& StoreBuilder::Child(KeyNode& parent, std::u16string_view name) {
  if (auto indexed = indexes_.find(&parent); indexed != indexes_.end()) {
    // One search of the index both finds the name and places a new one.
    NameIndex& names = indexed->second.names;
    const auto at = names.lower_bound(name);
    if (at != names.end() && CompareNames((*at)->Name(), name) == 0) return **at;
    CountAllocation();
    KeyNode& child = parent.AppendChild(name);
    child.SetLastWriteTime(fileTime_);
    names.emplace_hint(at, &child);
    return child;
  }
  if (KeyNode* found = FindChild(parent, name)) return *found;
  CountAllocation();
  auto indexed = indexes_.end();
  const std::size_t count = parent.ChildCount();
  const bool inOrder = count == 0 || CompareNames(parent.ChildAt(count - 1).Name(), name) < 0;
  if (!inOrder) {
    // The first sub-key out of order: index the ones there are.
    NameIndex index;
    for (std::size_t i = 0; i < count; ++i) index.emplace_hint(index.end(), &parent.ChildAt(i));
    indexed = indexes_.emplace(&parent, IndexedParent{&parent, std::move(index)}).first;
  }
  KeyNode& child = parent.AppendChild(name);
  child.SetLastWriteTime(fileTime_);
  if (indexed != indexes_.end()) indexed->second.names.emplace(&child);
  return child;
}

void StoreBuilder::DeleteChild(KeyNode& parent, std::u16string_view name) {
  KeyNode* child = FindChild(parent, name);
  if (child == nullptr) return;
  // Out of the index while its name can still be read.
  if (auto indexed = indexes_.find(&parent); indexed != indexes_.end()) indexed->second.names.erase(child);
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    if (&parent.ChildAt(i) != child) continue;
    std::unique_ptr<KeyNode> removed = parent.TakeChildAt(i);
    // Indexes of the removed tree's keys go with it.
    std::vector<const KeyNode*> pending{removed.get()};
    while (!pending.empty()) {
      const KeyNode* node = pending.back();
      pending.pop_back();
      indexes_.erase(node);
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
    // The index holds every sub-key in the enumeration order: the sub-keys
    // take its order without comparing again.
    std::vector<KeyNode*> order;
    order.assign(parent.names.begin(), parent.names.end());
    parent.node->ReorderChildren(order);
  }
  indexes_.clear();
  machine = std::exchange(machine_, std::make_unique<KeyNode>(u"MACHINE"));
  users = std::exchange(users_, std::make_unique<KeyNode>(u"USER"));
}

}  // namespace kelvara::platform
