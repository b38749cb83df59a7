// kelvara-cli's tune-up:
//   tuneup [SOURCE] [--ssd yes|no] [--json]       the items and their state
//   tuneup apply [SOURCE] (--item NAME)...|--unoptimized
//   tuneup default [SOURCE] (--item NAME)...|--all
// Changes are recorded in the data folder's undo journal, so "default"
// puts back exactly what "apply" changed; --out saves a changed snapshot.
#pragma once

#include "cli/CliArguments.h"
#include "cli/RegistrySource.h"

namespace kelvara::cli {

int TuneupCommand(const CliArguments& args, const RegistrySource& source);

}  // namespace kelvara::cli
