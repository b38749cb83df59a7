/*
 * Drives the tune-up. The constructor loads the undo journal and the item list, and
 * SearchUnOptimizedItems reads the registry to mark each item. Optimize and RestoreAllItems write
 * through a TOptWriteContext built from the running Windows version, the current memory size, the
 * journal, the error list and the list of values already put back. A journal that failed to load
 * blocks every write call before it starts. Each write call clears the errors first, so Errors()
 * only describes the latest one.
 */
#include "tuneup/OptUtility.h"

#include <algorithm>

#include "sysutil/PublicFuns.h"
#include "tuneup/OptCatalogue.h"
#include "tuneup/OptMachineItems.h"
#include "tuneup/OptRegistry.h"
#include "tuneup/OptValueCheck.h"
#include "tuneup/OptValueWriter.h"

namespace kelvara {
namespace {

// Walks the item's values in order, and the first verdict that is not Passes decides the item. An
// item whose values all pass, or that has no values, counts as optimized.
bool SearchItemValues(const TOptItem& item, std::uint64_t memoryMiB) {
  for (const TRegItem& value : item.RegItem) {
    TRawValue stored;
    const TOptRead read = ReadOptValue(value.RootKey, value.Key, value.Value, stored);
    switch (CheckOptValue(value, read, stored, memoryMiB)) {
      case TValueVerdict::Passes:
        break;
      case TValueVerdict::ItemOptimized:
        return true;
      case TValueVerdict::ItemUnoptimized:
        return false;
    }
  }
  return true;
}

}  // namespace

TOptSettingsHelper::TOptSettingsHelper(const TMemIniFile& config, const std::wstring& dataPath, bool ssdPresent)
    : fOS(GetWinVersion()), fSSDPresent(ssdPresent), fJournal(dataPath + kOptUndoJournalFile) {
  // A load failure is only kept in fJournalError here; it is reported as an error when a write is
  // attempted.
  fJournal.Load(fJournalError);
  InitItems(config);
}

void TOptSettingsHelper::InitItems(const TMemIniFile& config) {
  fRegItems.clear();
  // The new items have not been read yet, so the counts report 0 until the next search.
  fSearched = false;
  LoadOptItems(config, fRegItems, fOS, fSSDPresent);
  TOptItem special;
  if (BuildIDECheckItem(special, fOS)) fRegItems.push_back(std::move(special));
  if ((fOS == os2K || fOS == osXP) && BuildStaticIPItem(special, fOS)) fRegItems.push_back(std::move(special));
}

void TOptSettingsHelper::SearchUnOptimizedItems() {
  const std::uint64_t memoryMiB = GetTotalMemoryMiB();
  for (TOptItem& item : fRegItems) {
    // Items for another Windows version, or with no values, stay marked optimized and so are never
    // counted.
    item.Optimized = true;
    const bool forRunning = item.OS.Contains(fOS) || item.OS == TOSSet{osAll};
    if (!item.RegItem.empty() && forRunning) item.Optimized = SearchItemValues(item, memoryMiB);
    // The static-address item has no registry values, so it is judged by StaticIPUnoptimized
    // instead.
    if (item.RegItem.empty() && item.TranName == kStaticIPItem) item.Optimized = !StaticIPUnoptimized(fSetupIP);
  }
  fSearched = true;
}

bool TOptSettingsHelper::JournalUsable() {
  if (fJournalError.empty()) return true;
  fErrors.push_back(fJournalError + L"; nothing was changed");
  return false;
}

void TOptSettingsHelper::SaveJournal() {
  std::wstring error;
  if (!fJournal.Save(error)) fErrors.push_back(error);
}

bool TOptSettingsHelper::Optimize(TOptItem& item, bool restore) {
  fErrors.clear();
  if (!JournalUsable()) return false;
  // The memory size is read on each call, so the IoPageLockLimit written follows the machine's
  // current total.
  const TOptWriteContext context{fOS, GetTotalMemoryMiB(), &fJournal, &fErrors, &fUndone};
  if (item.TranName == kStaticIPItem) {
    if (restore) {
      RevertStaticIP(context);
    } else {
      ApplyStaticIP(context);
    }
    // The static-address path saves the journal both when applying and when restoring.
    SaveJournal();
    return fErrors.empty();
  }
  for (const TRegItem& value : item.RegItem) {
    if (restore) {
      RestoreOptValue(value, context);
    } else {
      ApplyOptValue(value, context);
    }
  }
  // Applying needs no save here, because each write went through Record, which writes the file
  // before the registry. Restoring only drops records in memory, so the file must be saved
  // afterwards.
  if (restore) SaveJournal();
  return fErrors.empty();
}

bool TOptSettingsHelper::RestoreAllItems(const TMemIniFile& config) {
  fErrors.clear();
  if (!JournalUsable()) return false;
  const TOptWriteContext context{fOS, GetTotalMemoryMiB(), &fJournal, &fErrors, &fUndone};
  RevertStaticIP(context);
  RestoreIDEChannels(fOS, context);
  for (const TOptItem& item : fRegItems) {
    for (const TRegItem& value : item.RegItem) RestoreOptValue(value, context);
  }
  // Takes a copy, because RestoreRecordedValue drops records from the journal while the loop runs.
  // These are values still recorded after the item loop, such as those of items no longer listed.
  const std::vector<TOptValueRecord> remaining = fJournal.Values();
  for (const TOptValueRecord& record : remaining) RestoreRecordedValue(record, context);
  SaveJournal();
  // The reload resets fSearched, so the counts stay 0 until the page searches again.
  InitItems(config);
  return fErrors.empty();
}

TOptItem* TOptSettingsHelper::Items(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &fRegItems[static_cast<std::size_t>(index)];
}

int TOptSettingsHelper::UnOptCount() const {
  if (!fSearched) return 0;
  return static_cast<int>(
      std::count_if(fRegItems.begin(), fRegItems.end(), [](const TOptItem& i) { return !i.Optimized; }));
}

int TOptSettingsHelper::UnOptCountEx() const {
  if (!fSearched) return 0;
  return static_cast<int>(
      std::count_if(fRegItems.begin(), fRegItems.end(), [](const TOptItem& i) { return !i.Optimized && i.Checked; }));
}

}  // namespace kelvara
