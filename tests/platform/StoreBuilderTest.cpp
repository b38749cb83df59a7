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
    // A deletion moves the keys after it; every other key is still found,
    // and keys added afterwards too.
    builder.DeleteChild(parent, sorted[5]);
    EXPECT_EQ(builder.FindChild(parent, sorted[5]), nullptr) << c.order;
    KeyNode& added = builder.Child(parent, u"K0");
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      if (i == 5) continue;
      ASSERT_NE(builder.FindChild(parent, sorted[i]), nullptr) << c.order << " " << i;
    }
    EXPECT_EQ(&builder.Child(parent, u"k0"), &added) << c.order;
    RegistryStore store(L"S-1-5-21-1-2-3-1001", true);
    ASSERT_EQ(store.AdoptTrees(builder), kErrorSuccess);
    auto lock = store.LockShared();
    const KeyRef software = store.Find(KeyPath{KeyBase::Machine, {u"SOFTWARE"}});
    ASSERT_TRUE(software) << c.order;
    std::vector<std::u16string> expected = sorted;
    expected.erase(expected.begin() + 5);
    expected.insert(expected.begin(), u"K0");
    EXPECT_EQ(ChildNames(*software.node), expected) << c.order;
    EXPECT_NE(software.node->FindChild(u"k101999"), nullptr) << c.order;
  }
}

TEST(StoreBuilder, FindsKeysOutOfOrderWhateverTheCaseAndDropsTheIndexesOfDeletedTrees) {
  StoreBuilder builder;
  KeyNode& root = builder.Root(KeyBase::Machine);
  // Names that differ only in case beyond ASCII are one key, as are names
  // that spell the same key in another case after the index exists.
  KeyNode& z = builder.Child(root, u"Z");
  KeyNode& umlaut = builder.Child(root, u"\u00e4pfel");
  KeyNode& a = builder.Child(root, u"a");
  EXPECT_EQ(&builder.Child(root, u"\u00c4PFEL"), &umlaut);
  EXPECT_EQ(&builder.Child(root, u"A"), &a);
  EXPECT_EQ(builder.FindChild(root, u"z"), &z);
  // A deleted tree with out-of-order keys of its own, added again, starts
  // empty.
  builder.Child(z, u"y");
  builder.Child(z, u"x");
  builder.DeleteChild(root, u"z");
  EXPECT_EQ(builder.FindChild(root, u"Z"), nullptr);
  KeyNode& again = builder.Child(root, u"Z");
  EXPECT_EQ(again.ChildCount(), 0u);
  EXPECT_EQ(builder.FindChild(again, u"x"), nullptr);
  builder.Child(again, u"c");
  builder.Child(again, u"b");
  std::unique_ptr<KeyNode> machine;
  std::unique_ptr<KeyNode> users;
  builder.Finish(machine, users);
  EXPECT_EQ(ChildNames(*machine), (std::vector<std::u16string>{u"a", u"Z", u"\u00e4pfel"}));
  EXPECT_EQ(ChildNames(*machine->FindChild(u"z")), (std::vector<std::u16string>{u"b", u"c"}));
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
