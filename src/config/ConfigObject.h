// The process-wide config object: the configuration file held in memory
// from its first use until the process ends. Every run-time read and write
// of the configuration goes through it; changes reach the disk only when it
// is saved (SaveConfigObject). A save merges: it applies the keys and
// sections this process changed to the file as it is then, so what another
// process saved meanwhile (an automatic run's backup entry and clean time,
// another command's clean) is kept, and so are sections and keys this
// program does not know, in their order.
//
// The object belongs to the window thread: worker threads get their
// settings from the configuration record, never from this object.
#pragma once

#include <string>

#include "config/MemIniFile.h"
#include "platform/HostFilesApi.h"

namespace kelvara {

// The config object, loaded from `configFile` on first use; later calls
// return the same object whatever file they name.
TMemIniFile& ConfigObject(const std::wstring& configFile);
// Merges the changes of the config object into its file (see
// TMemIniFile::SaveChanges); true when there was nothing to save or the
// file was written. A failed save keeps the file and the changes.
bool SaveConfigObject(platform::HostFileError& error);
// Forgets the config object, so that the next use loads the file again
// (a fresh run-mode set-up, and tests between cases).
void ResetConfigObject();

}  // namespace kelvara
