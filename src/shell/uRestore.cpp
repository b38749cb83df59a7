/*
 * Runs the restore window over two lists: registry backups read from the data folder and its
 * Backup subfolder, and system restore points read on a worker thread. Load fills the registry
 * rows at once, then a thread collects the restore points into fTmpList under fPointsLock and
 * posts WM_RESTOREPOINTS. Send merges them into fBackDatas as bkSys records and fills the system
 * rows. Row selection is kept as sorted, unique indices into the rows of the current tab, and the
 * restore and remove commands act on those indices.
 */
#include "shell/uRestore.h"

#include <algorithm>
#include <utility>

#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "repair/BackupRestore.h"

namespace kelvara {

std::wstring RestoreWindowCaption() { return LangLookup(L"Translation", L"FrmRestore.Caption", L"Restore"); }

std::vector<TListColumn> RegistryListColumns() {
  return {{LangLookup(L"Message", L"BackupDate", L"Backup Date"), 220},
          {LangLookup(L"Message", L"BackupType", L"Backup Type"), 150},
          {LangLookup(L"Message", L"Problems", L"Problems"), 0}};
}

std::vector<TListColumn> SystemListColumns() {
  return {{LangLookup(L"Message", L"CreateDate", L"Creation Date"), 220},
          {LangLookup(L"Message", L"Description", L"Description"), 0}};
}

TFrmRestore::TFrmRestore(TRestoreView& view, TMemIniFile& index, std::wstring dataFolder)
    : fView(view), fIndex(index), fDataFolder(std::move(dataFolder)) {}

// The load thread captures this, so it must finish before the members it writes are destroyed.
TFrmRestore::~TFrmRestore() { WaitForRestorePoints(); }

void TFrmRestore::WaitForRestorePoints() {
  if (fLoadThread.joinable()) fLoadThread.join();
}

void TFrmRestore::FormShow() {
  platform::HostFilesApi& files = platform::HostFiles();
  // Only the first show falls back to the data folder; later shows keep whatever path holds.
  if (!fInited && (path.empty() || !files.FolderExists(path))) path = fDataFolder;
  fInited = true;
  path = WithTrailingSeparator(path);
  Load();
}

void TFrmRestore::Load() {
  // Joining first means a reload never runs beside an older thread writing fTmpList.
  WaitForRestorePoints();
  fView.EnableRestoreRemove(false);
  fSelected.clear();
  fRegRows.clear();
  fSysRows.clear();
  // Showing the cleared lists drops rows whose records are about to be freed by the clear below.
  fView.FillRegistryList(fRegRows);
  fView.FillSystemList(fSysRows);
  fBackDatas.clear();
  ListBackupFolder(path, fIndex, fBackDatas);
  ListBackupFolder(path + L"Backup" + platform::HostFiles().Separator(), fIndex, fBackDatas);
  SortNewestFirst(fBackDatas);
  FillRegistryRows();
  fView.ShowBusyPanel(true);
  TMessageTarget* target = &fView.ThreadTarget();
  // The thread touches only the local list and fTmpList; all model and view updates wait for Send
  // on the target's side.
  fLoadThread = std::thread([this, target] {
    std::vector<TRestorePointInfo> points;
    try {
      ListRestorePoints(points);
    } catch (...) {
      // An enumeration error leaves what was read.
    }
    {
      std::lock_guard lock(fPointsLock);
      fTmpList = std::move(points);
    }
    target->Send(WM_RESTOREPOINTS, 0, 0);
  });
}

void TFrmRestore::FillRegistryRows() {
  fRegRows.clear();
  for (const auto& d : fBackDatas) {
    // Rows keep raw pointers into fBackDatas; the records are heap-owned, so sorting or growing
    // the vector leaves them valid.
    if (d->BackupType == bkSys) continue;
    fRegRows.push_back(TRestoreRow{
        d.get(), {FormatDateText(d->CreateTime), BackupTypeText(d->BackupType), std::to_wstring(d->Problems)}});
  }
  fView.FillRegistryList(fRegRows);
}

void TFrmRestore::FillSystemRows() {
  fSysRows.clear();
  for (const auto& d : fBackDatas) {
    if (d->BackupType == bkSys) fSysRows.push_back(TRestoreRow{d.get(), {FormatDateText(d->CreateTime), d->Dec}});
  }
  fView.FillSystemList(fSysRows);
}

// Any other message is ignored and answers 0.
std::intptr_t TFrmRestore::Send(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message != WM_RESTOREPOINTS) return 0;
  std::vector<TRestorePointInfo> points;
  {
    std::lock_guard lock(fPointsLock);
    // Moving out empties fTmpList, so a repeated message adds no duplicate points.
    points = std::move(fTmpList);
  }
  for (const auto& p : points) {
    auto entry = std::make_unique<TRestoreData>();
    entry->CreateTime = p.CreationTime;
    entry->BackupType = bkSys;
    entry->Dec = p.Description;
    entry->SequenceNumber = p.SequenceNumber;
    fBackDatas.push_back(std::move(entry));
  }
  fView.ShowBusyPanel(false);
  SortNewestFirst(fBackDatas);
  // Only the system list is rebuilt; the registry rows' pointers stay valid because the records
  // did not move.
  FillSystemRows();
  return 0;
}

void TFrmRestore::btnRegBkSelect() {
  fSystemTab = false;
  fSelected.clear();
  fView.EnableRestoreRemove(false);
}

void TFrmRestore::btnSysBKSelect() {
  fSystemTab = true;
  fSelected.clear();
  fView.EnableRestoreRemove(false);
}

void TFrmRestore::lstsysItemClick(std::vector<std::size_t> selected) {
  const std::size_t rows = VisibleRows().size();
  // Indices past the visible rows are dropped, then sorting and de-duplicating let the remove
  // command walk them from the highest down. For example, {3, 1, 3, 9} with four rows becomes {1,
  // 3}.
  std::erase_if(selected, [rows](std::size_t i) { return i >= rows; });
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  fSelected = std::move(selected);
  fView.EnableRestoreRemove(!fSelected.empty());
}

void TFrmRestore::RestoreFile(const TRestoreData& entry) {
  if (!platform::HostFiles().FileExists(entry.FileName)) {
    fView.ShowError(L"File not find, please try again!");
    fView.ShowAgain();
    return;
  }
  std::wstring error;
  // The restore is refused when HoldsDeletions reports true or fills in an error.
  if (HoldsDeletions(entry.FileName, error) || !error.empty()) {
    fView.ShowError(error);
    fView.ShowAgain();
    return;
  }
  const TBackupRestoreResult result = RestoreRegBackup(entry.FileName);
  if (!result.succeeded) {
    fView.ShowError(result.error);
    fView.ShowAgain();
    return;
  }
  fView.ShowInformation(LangLookup(L"Message", L"RestoreComplete", L"Restore Complete"));
  fView.Close();
}

void TFrmRestore::btnrestoreClick() {
  if (fSelected.empty()) {
    fView.ShowInformation(
        LangLookup(L"Message", L"NoBackupSelected", L"You should to choose at lest one backup to restore."));
    return;
  }
  fView.Hide();
  // Only the lowest selected index is restored. The record is copied, so the actions below do not
  // depend on the row afterwards.
  const TRestoreData entry = *VisibleRows()[fSelected.front()].record;
  switch (entry.BackupType) {
    case bkAuto:
      RestoreFile(entry);
      break;
    case bkManual:
      // A manual backup is handed to the view's full restore together with the folder path.
      fView.RunFullRestore(path, entry.FileName);
      fView.Close();
      break;
    case bkSys: {
      if (!fView.AskConfirmation(
              LangLookup(L"Message", L"RestoreFromSysRestore",
                         L"You must reboot your computer for system restore. Do you want to start restore now?"))) {
        fView.ShowAgain();
        return;
      }
      const std::int32_t code = fView.RunSystemRestore(entry.SequenceNumber);
      // A zero code from the system restore restarts Windows; any other code is reported and the
      // window comes back.
      if (code == 0) {
        platform::Process().RestartWindows();
        return;
      }
      fView.ShowError(L"Can not restore your PC from this restore point, error message:" + GetRestoreStatusText(code));
      fView.ShowAgain();
      break;
    }
  }
}

void TFrmRestore::btnremoveClick() {
  if (fSelected.empty()) return;
  std::vector<TRestoreRow>& rows = VisibleRows();
  if (!fSystemTab) {
    if (!fView.AskConfirmation(LangLookup(L"Message", L"Removebackup", L"Do you want to remove the selected backup?")))
      return;
    // Walking from the highest index down keeps the lower indices still pending valid after each
    // erase. A row whose removal fails stays and its error is shown.
    for (auto it = fSelected.rbegin(); it != fSelected.rend(); ++it) {
      std::wstring error;
      if (RemoveBackupFile(*rows[*it].record, fIndex, error)) {
        // Only the visible row is erased; the record stays in fBackDatas until the next Load.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*it));
      } else {
        fView.ShowError(error);
      }
    }
    fView.FillRegistryList(rows);
  } else {
    if (!fView.AskConfirmation(
            LangLookup(L"Message", L"RemoveSysRestore", L"Do you want to remove the selected system restore point?")))
      return;
    for (auto it = fSelected.rbegin(); it != fSelected.rend(); ++it) {
      const std::uint32_t result = SRRemoveRestorePoint(rows[*it].record->SequenceNumber);
      if (result == 0) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*it));
      } else {
        fView.ShowError(L"Can not remove the restore point, error message: " + GetRestoreStatusText(result));
      }
    }
    fView.FillSystemList(rows);
  }
  fSelected.clear();
  fView.EnableRestoreRemove(false);
}

}  // namespace kelvara
