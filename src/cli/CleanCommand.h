// kelvara-cli clean: scans, removes the selected findings after writing
// their per-fix backup, and records the backup. With --until-stable it
// scans again after each clean and cleans what the same selection now
// selects (removing an entry can leave another one broken), one backup per
// round, until a scan selects nothing or the round limit is reached.
//
// Every output (the data folder with Config.ini and the backup folder,
// --out, --fix-script) is checked to be writable before anything is
// removed or recorded; a clean that cannot write one of them does nothing.
#pragma once

#include "cli/CliArguments.h"
#include "cli/RegistrySource.h"

namespace kelvara::cli {

int CleanCommand(const CliArguments& args, const RegistrySource& source);

}  // namespace kelvara::cli
