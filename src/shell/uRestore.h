// The restore window: the per-fix and full backups of the backup folder
// (and its "Backup" subfolder) on one tab, the system restore points on
// the other; restore one entry, remove selected ones. Rows refer to their
// records, which the window owns, so removing rows never shifts another
// row onto the wrong record.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/MemIniFile.h"
#include "repair/BackupList.h"
#include "repair/USysRestoreFuns.h"
#include "scanner/uDefines.h"

namespace kelvara {

inline constexpr std::uint32_t WM_RESTOREPOINTS = WM_USER_BASE + 2100;

struct TRestoreRow {
  const TRestoreData* record = nullptr;
  std::vector<std::wstring> columns;
};

// A column of the window's lists: its caption in the current language and
// its width in pixels at 96 DPI; 0 takes the rest of the list's width.
struct TListColumn {
  std::wstring Caption;
  int Width = 0;
};

// The window's caption, [Translation] "FrmRestore.Caption".
std::wstring RestoreWindowCaption();
// lstreg: Backup Date, Backup Type, Problems.
std::vector<TListColumn> RegistryListColumns();
// lstsys: Creation Date, Description.
std::vector<TListColumn> SystemListColumns();

class TRestoreView {
 public:
  virtual ~TRestoreView() = default;
  virtual void FillRegistryList(const std::vector<TRestoreRow>& rows) = 0;
  virtual void FillSystemList(const std::vector<TRestoreRow>& rows) = 0;
  virtual void ShowBusyPanel(bool shown) = 0;
  virtual void EnableRestoreRemove(bool enabled) = 0;
  virtual void ShowInformation(const std::wstring& text) = 0;
  virtual void ShowError(const std::wstring& text) = 0;
  virtual bool AskConfirmation(const std::wstring& question) = 0;
  virtual void Hide() = 0;
  virtual void ShowAgain() = 0;
  virtual void Close() = 0;
  // Opens the full-backup window in restore mode, modally.
  virtual void RunFullRestore(const std::wstring& folder, const std::wstring& fileName) = 0;
  // Restores the system to a point with the busy hint; the error code.
  virtual std::int32_t RunSystemRestore(std::int64_t sequenceNumber) = 0;
  // Delivers the restore-point thread's message on the window thread.
  virtual TMessageTarget& ThreadTarget() = 0;
};

class TFrmRestore final : public TMessageTarget {
 public:
  // `index` is the configuration holding [RestoreData].
  TFrmRestore(TRestoreView& view, TMemIniFile& index, std::wstring dataFolder);
  TFrmRestore(const TFrmRestore&) = delete;
  TFrmRestore& operator=(const TFrmRestore&) = delete;
  ~TFrmRestore() override;

  void FormShow();
  // Loads both lists; the restore points arrive later through Send.
  void Load();
  void btnRegBkSelect();
  void btnSysBKSelect();
  // The selection of the visible list (row indices).
  void lstsysItemClick(std::vector<std::size_t> selected);
  void btnrestoreClick();
  void btnremoveClick();
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  // Waits for the restore-point thread (the tests' and the command line's end).
  void WaitForRestorePoints();

  std::wstring path;
  [[nodiscard]] const std::vector<TRestoreRow>& RegistryRows() const { return fRegRows; }
  [[nodiscard]] const std::vector<TRestoreRow>& SystemRows() const { return fSysRows; }
  [[nodiscard]] bool SystemTab() const { return fSystemTab; }

 private:
  void FillRegistryRows();
  void FillSystemRows();
  std::vector<TRestoreRow>& VisibleRows() { return fSystemTab ? fSysRows : fRegRows; }
  void RestoreFile(const TRestoreData& entry);

  TRestoreView& fView;
  TMemIniFile& fIndex;
  std::wstring fDataFolder;
  bool fInited = false;
  bool fSystemTab = false;
  TRestoreDataList fBackDatas;
  std::vector<TRestoreRow> fRegRows;
  std::vector<TRestoreRow> fSysRows;
  std::vector<std::size_t> fSelected;
  std::mutex fPointsLock;
  std::vector<TRestorePointInfo> fTmpList;
  std::thread fLoadThread;
};

}  // namespace kelvara
