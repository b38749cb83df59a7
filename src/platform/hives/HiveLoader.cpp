/*
 * Copies a whole hive into a StoreBuilder. It walks the hive's keys depth-first with its own stack
 * instead of recursion. For each key it sets the write time, hands every value's raw bytes to the
 * builder, and queues each child together with the builder key made for it. An unreadable value
 * list, sub-key list or name stops the load, with the key's path in the message.
 */
#include "platform/hives/HiveLoader.h"

#include <utility>
#include <vector>

#include "platform/Text.h"
#include "platform/hives/HiveHandle.h"
#include "platform/hives/HivePath.h"

namespace kelvara::platform {

bool LoadHive(const std::wstring& fileName, StoreBuilder& builder, KeyNode& mount, std::wstring& error) {
  const HiveHandle hive = OpenHive(fileName, false, error);
  if (!hive) return false;
  hive_h* h = hive.get();
  const auto damaged = [&](hive_node_h node, const wchar_t* what) {
    error = L"\"" + fileName + L"\" is damaged: " + what + L" of the key \"" + HiveKeyPath(h, node) + L"\"";
    return false;
  };
  std::vector<std::pair<hive_node_h, KeyNode*>> pending{{hivex_root(h), &mount}};
  std::u16string name;
  while (!pending.empty()) {
    const hive_node_h node = pending.back().first;
    KeyNode* const key = pending.back().second;
    pending.pop_back();
    // hivex gives zero or less when it has no time, and the builder's own time is then left in
    // place.
    if (const std::int64_t written = hivex_node_timestamp(h, node); written > 0) {
      key->SetLastWriteTime(static_cast<std::uint64_t>(written));
    }
    const bool valuesRead =
        ForEachHiveValue(h, node, name,
                         [&builder, key](const std::u16string& valueName, std::uint32_t type, const std::uint8_t* data,
                                         std::size_t size) {
                           builder.SetValue(*key, valueName, type, data, static_cast<std::uint32_t>(size));
                         });
    if (!valuesRead) return damaged(node, L"a value");
    HiveList children;
    if (!HiveChildren(h, node, children)) return damaged(node, L"the sub-key list");
    // hivex ends the child array with a zero handle.
    for (std::size_t i = 0; children[i] != 0; ++i) {
      if (!HiveNodeName(h, children[i], name)) return damaged(children[i], L"the name");
      pending.emplace_back(children[i], &builder.Child(*key, name));
    }
  }
  return true;
}

}  // namespace kelvara::platform
