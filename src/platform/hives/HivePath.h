// The path of a key inside its hive, for messages: the names from the
// hive's root down, joined by "\" (the root itself is "\").
#pragma once

#include <string>

#include "platform/hives/HiveHandle.h"

namespace kelvara::platform {

std::wstring HiveKeyPath(hive_h* hive, hive_node_h node);

}  // namespace kelvara::platform
