// TOptSettingsHelper: the tune-up engine. It loads the catalogue for the
// running Windows version and the machine's SSD flag, finds out which
// items are already applied ("optimized"), applies checked items and puts
// them back to the Windows defaults, with an exact undo through the journal
// in the data folder (OptUndoJournal).
#pragma once

#include <string>
#include <vector>

#include "config/MemIniFile.h"
#include "tuneup/OptUndoJournal.h"
#include "tuneup/uOptDefine.h"

namespace kelvara {

class TOptSettingsHelper {
 public:
  // `dataPath` (with its trailing separator) holds the undo journal;
  // `ssdPresent` is the machine's SSD flag, which shapes the catalogue.
  TOptSettingsHelper(const TMemIniFile& config, const std::wstring& dataPath, bool ssdPresent);

  // Replaces the items with the catalogue's for this machine, then the
  // disk-channel and static-address items when they apply.
  void InitItems(const TMemIniFile& config);
  // Sets every item's Optimized from the registry as it is now; reads
  // only, creates nothing.
  void SearchUnOptimizedItems();
  // Applies the item (restore false) or restores its defaults (restore
  // true). False when a value could not be changed; Errors() says which.
  bool Optimize(TOptItem& item, bool restore);
  // Restores every item that has values and every value the journal still
  // records, then reloads the items.
  bool RestoreAllItems(const TMemIniFile& config);

  // Null outside 0 to Count() - 1.
  [[nodiscard]] TOptItem* Items(int index);
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fRegItems.size()); }
  // Items not optimized (and, for Ex, checked); 0 before the first search.
  [[nodiscard]] int UnOptCount() const;
  [[nodiscard]] int UnOptCountEx() const;
  [[nodiscard]] bool Searched() const noexcept { return fSearched; }
  [[nodiscard]] bool SSDPresent() const noexcept { return fSSDPresent; }
  [[nodiscard]] TWinVersion OS() const noexcept { return fOS; }
  // The failures of the last Optimize or RestoreAllItems, each naming the
  // value (or the journal file) and what went wrong.
  [[nodiscard]] const std::vector<std::wstring>& Errors() const noexcept { return fErrors; }

 private:
  bool JournalUsable();
  void SaveJournal();

  std::vector<TOptItem> fRegItems;
  TWinVersion fOS;
  bool fSetupIP = true;
  bool fSearched = false;
  bool fSSDPresent;
  TOptUndoJournal fJournal;
  std::wstring fJournalError;
  std::vector<std::wstring> fErrors;
  std::vector<TOptKeyRecord> fUndone;
};

}  // namespace kelvara
