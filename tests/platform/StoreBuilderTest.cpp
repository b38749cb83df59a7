// Filling a fresh registry in bulk and handing it to the store.
#include "platform/snapshot/StoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/snapshot/RegistryStore.h"
#include "platform/snapshot/SnapshotRegistry.h"

namespace kelvara::platform {
namespace {

std::vector<std::u16string> ChildNames(const KeyNode& node) {
  std::vector<std::u16string> names;
  for (std::size_t i = 0; i < node.ChildCount(); ++i) names.emplace_back(node.ChildAt(i).Name());
  return names;
}

TEST(StoreBuilder, FillsSiblingsInAnyOrderIntoTheEnumerationOrder) {
  std::vector<std::u16string> sorted;
  for (int i = 0; i < 2000; ++i) {
    std::u16string name = u"K";
    for (const char c : std::to_string(100000 + i)) name.push_back(static_cast<char16_t>(c));
    sorted.push_back(name);
  }
  std::vector<std::u16string> shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  const struct {
    const char* order;
    std::vector<std::u16string> names;
  } cases[] = {
      {"sorted", sorted},
      {"reverse", {sorted.rbegin(), sorted.rend()}},
      {"shuffled", shuffled},
  };
  for (const auto& c : cases) {
    StoreBuilder builder;
    KeyNode& parent = builder.Child(builder.Root(KeyBase::Machine), u"SOFTWARE");
    for (const std::u16string& name : c.names) builder.Child(parent, name);
    // Names differing only in case, and repeats, find the same key.
    for (const std::u16string& name : c.names) {
      std::u16string lower = name;
      lower[0] = u'k';
      ASSERT_EQ(&builder.Child(parent, lower), builder.FindChild(parent, name)) << c.order;
    }
    builder.DeleteChild(parent, sorted[5]);
    EXPECT_EQ(builder.FindChild(parent, sorted[5]), nullptr) << c.order;
    RegistryStore store(L"S-1-5-21-1-2-3-1001", true);
    ASSERT_EQ(store.AdoptTrees(builder), kErrorSuccess);
    auto lock = store.LockShared();
    const KeyRef software = store.Find(KeyPath{KeyBase::Machine, {u"SOFTWARE"}});
    ASSERT_TRUE(software) << c.order;
    std::vector<std::u16string> expected = sorted;
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(ChildNames(*software.node), expected) << c.order;
    EXPECT_NE(software.node->FindChild(u"k101999"), nullptr) << c.order;
  }
}

TEST(StoreBuilder, FailsAllocationsOnRequestAndLeavesTheStoreAsItWas) {
  auto store = std::make_shared<RegistryStore>(L"S-1-5-21-1-2-3-1001", true);
  SnapshotRegistry registry(store);
  HKey key = 0;
  ASSERT_EQ(registry.CreateKey(kHkeyLocalMachine, L"SOFTWARE\\Old", kKeyAllAccess, key), 0);

  StoreBuilder builder;
  builder.FailAllocationsAfter(2);
  KeyNode& a = builder.Child(builder.Root(KeyBase::Machine), u"A");
  builder.SetValue(a, u"v", kRegDword, nullptr, 0);
  EXPECT_THROW(builder.Child(a, u"B"), std::bad_alloc);
  // A handle open in the old trees keeps them.
  EXPECT_EQ(store->AdoptTrees(builder), kErrorAccessDenied);
  ASSERT_EQ(registry.CloseKey(key), 0);
  ASSERT_EQ(registry.OpenKey(kHkeyLocalMachine, L"SOFTWARE\\Old", kKeyRead, key), 0);
  ASSERT_EQ(registry.CloseKey(key), 0);
}

TEST(StoreBuilder, FreesTreesOfAnyDepth) {
  // A chain far deeper than a registry holds is freed without recursion.
  StoreBuilder builder;
  KeyNode* node = &builder.Root(KeyBase::Users);
  for (int i = 0; i < 200000; ++i) node = &builder.Child(*node, u"d");
  RegistryStore store(L"S-1-5-21-1-2-3-1001", true);
  ASSERT_EQ(store.AdoptTrees(builder), kErrorSuccess);
  StoreBuilder empty;
  ASSERT_EQ(store.AdoptTrees(empty), kErrorSuccess);
}

}  // namespace
}  // namespace kelvara::platform
