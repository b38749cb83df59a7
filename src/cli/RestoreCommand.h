// kelvara-cli restore: imports one or more per-fix backups. Every file is
// read and checked before any is imported, and they are imported newest
// first, so that where two backups hold the same entry the older one,
// taken before the later cleans changed it, has the last word.
#pragma once

#include <string>
#include <vector>

#include "cli/CliArguments.h"
#include "cli/RegistrySource.h"

namespace kelvara::cli {

// The backups newest first: by the date and time in their names
// ("PC-1 2019-5-3 14-7-9-45.reg"), or by their files' times when a name
// has none; backups of equal age keep the order given.
std::vector<std::wstring> NewestFirst(const std::vector<std::wstring>& backups);

int RestoreCommand(const CliArguments& args, const RegistrySource& source);

}  // namespace kelvara::cli
