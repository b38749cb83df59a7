// Applying one catalogue value and putting it back: applying records the
// value's previous state in the undo journal before it writes; restoring
// puts a recorded value back exactly and a never-changed one to the
// catalogue default of the running Windows version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tuneup/OptRegistry.h"
#include "tuneup/OptUndoJournal.h"
#include "tuneup/uOptDefine.h"

namespace kelvara {

struct TOptWriteContext {
  TWinVersion running = osAll;
  std::uint64_t memoryMiB = 0;
  TOptUndoJournal* journal = nullptr;
  // Failures of this run, each naming the value and what went wrong.
  std::vector<std::wstring>* errors = nullptr;
  // Values put back from their records since they were last applied:
  // several items share values, and once one of them has undone a value,
  // another one's catalogue default must not overwrite it.
  std::vector<TOptKeyRecord>* undone = nullptr;
};

// Records the value's state in the journal, then writes `raw` (creating
// the key). False, with the reason in the errors, when the key exists but
// refuses writing, the journal cannot be written, or the write fails.
bool WriteRecordedValue(platform::HKey root, const std::wstring& key, const std::wstring& valueName,
                        const TRawValue& raw, const TOptWriteContext& context);
// Writes the optimized data for every default entry of the value that
// applies to the running version (none: nothing is written). A key that
// exists but cannot be opened for writing is left alone.
void ApplyOptValue(const TRegItem& value, const TOptWriteContext& context);
// Restores the value when a default entry applies to the running version:
// from its journal record when it has one (then the keys the program
// created are removed once empty, and the records dropped), else to the
// entry's default ("nil" or empty: the value is deleted).
void RestoreOptValue(const TRegItem& value, const TOptWriteContext& context);
// Puts back a journal record by itself: the value's previous state, then
// the created keys that are empty. The records are dropped when that
// worked; the journal is not saved.
bool RestoreRecordedValue(const TOptValueRecord& record, const TOptWriteContext& context);

// "HKEY_LOCAL_MACHINE\key" and the value name, for messages.
std::wstring OptValueName(platform::HKey root, const std::wstring& key, const std::wstring& value);

}  // namespace kelvara
