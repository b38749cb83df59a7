// The hive files around a command that changes the registry: checked
// before it changes anything, written after it is done. Both do nothing
// for a registry that was not read from hives.
#pragma once

#include <string>

#include "cli/RegistrySource.h"

namespace kelvara::cli {

// False, with the message printed, when a hive may not be rewritten;
// `nothingDone` ends the message ("nothing was removed").
bool CheckHivesReplaceable(const RegistrySource& source, const std::wstring& nothingDone);

// Writes the changes into the hives and names each hive written on
// standard output (unless `quiet`). 0, or 3 with the message printed.
int WriteHivesBack(const RegistrySource& source, bool quiet);

}  // namespace kelvara::cli
