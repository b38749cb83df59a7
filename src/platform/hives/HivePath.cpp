#include "platform/hives/HivePath.h"

#include <vector>

#include "platform/Text.h"

namespace kelvara::platform {

std::wstring HiveKeyPath(hive_h* hive, hive_node_h node) {
  std::vector<std::wstring> names;
  const hive_node_h root = hivex_root(hive);
  std::u16string name;
  // A damaged parent chain could loop: a hive is never this deep.
  for (int depth = 0; node != 0 && node != root && depth < 512; ++depth) {
    names.push_back(HiveNodeName(hive, node, name) ? FromUtf16(name) : L"?");
    node = hivex_node_parent(hive, node);
  }
  std::wstring path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += L"\\" + *it;
  return path.empty() ? L"\\" : path;
}

}  // namespace kelvara::platform
