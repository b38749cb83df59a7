// What a snapshot's registry tells about the machine it describes, read
// from the trees being built before they become the store.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/snapshot/StoreBuilder.h"

namespace kelvara::cli {

// Its user profiles, whether it is 64-bit and its version.
struct MachineFacts {
  std::vector<std::wstring> loadedSids;                     // the default running user first
  std::map<std::wstring, std::wstring, TextLess> profiles;  // SID -> ProfileImagePath
  bool is64Bit = false;
  std::optional<unsigned> major, minor, build;
};

// Reads the facts; `loadedSids` is left for the reader to fill.
MachineFacts ReadMachineFacts(platform::StoreBuilder& built);

}  // namespace kelvara::cli
