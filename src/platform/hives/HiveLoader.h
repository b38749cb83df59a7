// Reads a hive file into a fresh registry being built: every key with its
// name and last-write time, every value with its name, raw type number
// and data bytes exactly as stored (odd types, data that does not match
// its type, names with backslashes, the unnamed default value, values of
// any size).
#pragma once

#include <string>

#include "platform/snapshot/StoreBuilder.h"

namespace kelvara::platform {

// Fills `mount`, a key of `builder`, with the hive's root key and
// everything below it. False with `error` naming the file and, for a
// damaged key, its path in the hive; the builder is then to be discarded.
bool LoadHive(const std::wstring& fileName, StoreBuilder& builder, KeyNode& mount, std::wstring& error);

}  // namespace kelvara::platform
