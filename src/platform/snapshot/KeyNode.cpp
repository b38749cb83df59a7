/*
 * Keeps a key's sub-keys in a vector sorted by CompareNames, so FindChild, AdoptChild and
 * TakeChild work by binary search. The exception is a builder, which appends sub-keys unsorted and
 * then sorts them once with SortChildren. Values stay in write order in their own vector. From
 * sixteen values on, a side index of their positions sorted by name serves look-ups, and SetValue
 * and RemoveValue keep it in step. The destructor and IsTreePinned walk the tree with an explicit
 * stack instead of recursion.
 */
#include "platform/snapshot/KeyNode.h"

#include <algorithm>

namespace kelvara::platform {

KeyNode::KeyNode(std::u16string_view name) : name_(name) {}

KeyNode::~KeyNode() {
  // Each node taken off the list gives its sub-keys to the list before it
  // is freed, so no destructor below this one has children left.
  std::vector<std::unique_ptr<KeyNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<KeyNode> node = std::move(pending.back());
    pending.pop_back();
    for (std::unique_ptr<KeyNode>& child : node->children_) pending.push_back(std::move(child));
    // Clearing the emptied vector before `node` is freed leaves its own destructor nothing to
    // walk.
    node->children_.clear();
  }
}

std::vector<std::unique_ptr<KeyNode>>::const_iterator KeyNode::LowerBound(std::u16string_view name) const noexcept {
  return std::lower_bound(
      children_.begin(), children_.end(), name,
      [](const std::unique_ptr<KeyNode>& child, std::u16string_view n) { return CompareNames(child->Name(), n) < 0; });
}

KeyNode* KeyNode::FindChild(std::u16string_view name) const noexcept {
  auto it = LowerBound(name);
  // The lower bound is the first name not below `name`; only a CompareNames result of zero, which
  // ignores case, counts as a hit.
  if (it == children_.end() || CompareNames((*it)->Name(), name) != 0) return nullptr;
  return it->get();
}

KeyNode& KeyNode::AddChild(std::u16string_view name) { return AdoptChild(std::make_unique<KeyNode>(name)); }

KeyNode& KeyNode::AdoptChild(std::unique_ptr<KeyNode> child) {
  KeyNode& added = *child;
  // Exports list sub-keys in order, so most additions append.
  if (children_.empty() || CompareNames(children_.back()->Name(), added.Name()) < 0) {
    children_.push_back(std::move(child));
  } else {
    children_.insert(LowerBound(added.Name()), std::move(child));
  }
  return added;
}

std::unique_ptr<KeyNode> KeyNode::TakeChild(const KeyNode& child) {
  auto it = LowerBound(child.Name());
  // Names are unique, so the lower bound is the only candidate; a same-named node that is not this
  // very child gives null.
  if (it == children_.end() || it->get() != &child) return nullptr;
  std::unique_ptr<KeyNode> taken = std::move(children_[static_cast<std::size_t>(it - children_.begin())]);
  children_.erase(it);
  return taken;
}

KeyNode& KeyNode::AppendChild(std::u16string_view name) {
  children_.push_back(std::make_unique<KeyNode>(name));
  return *children_.back();
}

void KeyNode::SortChildren(std::span<const std::uint64_t> prefixes) {
  // Sub-keys and their names lie scattered in memory: the prefixes decide
  // most comparisons without reading the names.
  struct Entry {
    std::uint64_t prefix;
    std::uint32_t place;
  };
  std::vector<Entry> entries;
  entries.reserve(children_.size());
  for (std::size_t i = 0; i < children_.size(); ++i) {
    entries.push_back({prefixes[i], static_cast<std::uint32_t>(i)});
  }
  // Equal prefixes fall back to the full names: Software and SoftwareX share the upper-cased
  // prefix SOFT and are ordered by CompareNames.
  std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return CompareNames(children_[a.place]->Name(), children_[b.place]->Name()) < 0;
  });
  std::vector<std::unique_ptr<KeyNode>> sorted;
  sorted.reserve(children_.size());
  // `prefixes` must hold one entry per child in the children's present order, since the entries
  // index children_ by that place.
  for (const Entry& entry : entries) sorted.push_back(std::move(children_[entry.place]));
  children_ = std::move(sorted);
}

std::unique_ptr<KeyNode> KeyNode::TakeChildAt(std::size_t index) {
  std::unique_ptr<KeyNode> taken = std::move(children_[index]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  return taken;
}

namespace {

// From this many values on a key keeps its value index.
constexpr std::size_t kIndexedValues = 16;

}  // namespace

std::vector<std::uint32_t>::iterator KeyNode::IndexBound(std::u16string_view name) const noexcept {
  return std::lower_bound(
      valueIndex_->begin(), valueIndex_->end(), name,
      [this](std::uint32_t position, std::u16string_view n) { return CompareNames(values_[position].Name(), n) < 0; });
}

std::size_t KeyNode::ValuePosition(std::u16string_view name) const noexcept {
  if (valueIndex_) {
    auto it = IndexBound(name);
    // The bound may land on a name that only sorts after `name`; SameName confirms a match, else
    // values_.size() marks it absent.
    return it != valueIndex_->end() && SameName(values_[*it].Name(), name) ? *it : values_.size();
  }
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (SameName(values_[i].Name(), name)) return i;
  }
  return values_.size();
}

const ValueEntry* KeyNode::FindValue(std::u16string_view name) const noexcept {
  const std::size_t position = ValuePosition(name);
  return position < values_.size() ? &values_[position] : nullptr;
}

void KeyNode::SetValue(std::u16string_view name, std::uint32_t type, const std::uint8_t* data, std::uint32_t size) {
  const std::size_t position = ValuePosition(name);
  if (position < values_.size()) {
    // The stored name keeps the case it was first written with.
    values_[position] = ValueEntry(values_[position].Name(), type, data, size);
    return;
  }
  values_.emplace_back(name, type, data, size);
  const auto added = static_cast<std::uint32_t>(position);
  if (valueIndex_) {
    // The index holds positions, so the insertion point is found by reading names through values_.
    valueIndex_->insert(IndexBound(values_.back().Name()), added);
  } else if (values_.size() >= kIndexedValues) {
    // On reaching sixteen values the index is built once over all places and sorted by name; every
    // later addition inserts into it.
    valueIndex_ = std::make_unique<std::vector<std::uint32_t>>(values_.size());
    for (std::uint32_t i = 0; i < values_.size(); ++i) (*valueIndex_)[i] = i;
    std::sort(valueIndex_->begin(), valueIndex_->end(), [this](std::uint32_t a, std::uint32_t b) {
      return CompareNames(values_[a].Name(), values_[b].Name()) < 0;
    });
  }
}

bool KeyNode::RemoveValue(std::u16string_view name) {
  const std::size_t position = ValuePosition(name);
  if (position == values_.size()) return false;
  if (valueIndex_) {
    // The index entry is erased through the stored name before the value goes, then later places
    // shift down: removing place 4 turns 3 and 5 into 3 and 4.
    valueIndex_->erase(IndexBound(values_[position].Name()));
    for (std::uint32_t& place : *valueIndex_) {
      if (place > position) --place;
    }
  }
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

bool KeyNode::IsTreePinned() const {
  // Stops at the first pinned node, checking each node before its sub-keys.
  std::vector<const KeyNode*> pending{this};
  while (!pending.empty()) {
    const KeyNode* node = pending.back();
    pending.pop_back();
    if (node->IsPinned()) return true;
    for (const std::unique_ptr<KeyNode>& child : node->children_) pending.push_back(child.get());
  }
  return false;
}

}  // namespace kelvara::platform
