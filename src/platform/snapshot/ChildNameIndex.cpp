/*
 * Maps sub-key names to their places in the parent's list with linear probing over a power-of-two
 * table. The constructor indexes the children present, Add indexes each one appended later, and
 * Find walks the probe chain from the hash until it reaches a free slot. The table doubles before
 * more than half its slots are used, so every probe chain ends at a free slot and Find and Place
 * always stop.
 */
#include "platform/snapshot/ChildNameIndex.h"

namespace kelvara::platform {
namespace {

constexpr std::size_t kFirstSlots = 16;

}  // namespace

ChildNameIndex::ChildNameIndex(const KeyNode& parent) {
  std::size_t slots = kFirstSlots;
  while (slots < parent.ChildCount() * 2) slots *= 2;
  slots_.resize(slots);
  prefixes_.reserve(parent.ChildCount());
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    const std::u16string_view name = parent.ChildAt(i).Name();
    Place({static_cast<std::uint32_t>(i + 1), HashName(name)});
    prefixes_.push_back(NameOrderPrefix(name));
  }
  used_ = parent.ChildCount();
}

KeyNode* ChildNameIndex::Find(const KeyNode& parent, std::u16string_view name, std::uint32_t hash) const noexcept {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask; slots_[i].place != 0; i = (i + 1) & mask) {
    if (slots_[i].hash != hash) continue;
    KeyNode& child = parent.ChildAt(slots_[i].place - 1);
    if (SameName(child.Name(), name)) return &child;
  }
  return nullptr;
}

void ChildNameIndex::Add(std::size_t position, std::u16string_view name, std::uint32_t hash) {
  prefixes_.push_back(NameOrderPrefix(name));
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  Place({static_cast<std::uint32_t>(position + 1), hash});
  ++used_;
}

void ChildNameIndex::Place(Slot slot) noexcept {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot.hash & mask;
  while (slots_[i].place != 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

void ChildNameIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.place != 0) Place(slot);
  }
}

}  // namespace kelvara::platform
