// The Win32 view of the backup list TFrmRestore: two tab buttons over two
// report lists (the per-fix and full backups; the system restore points),
// a busy bar while the restore points are read, and the Restore, Remove
// and Close buttons. Each list item carries its record's address, so a
// selection names records, never positions that a removal has shifted.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/MemIniFile.h"
#include "shell/uBackupAndRestore.h"
#include "shell/uRestore.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

class TWin32RestoreDialog final : public TModalDialog, public TRestoreView {
 public:
  // `index` holds [RestoreData]; `dataFolder` is listed when `path` is
  // missing; `folders` serve the full restore window.
  TWin32RestoreDialog(TFontCache& fonts, TMemIniFile& index, const std::wstring& dataFolder, TBackupFolders folders);
  ~TWin32RestoreDialog() override;

  // Lists `path` and shows the window over `owner` until it closes.
  void Run(HWND owner, const std::wstring& path);

  // TRestoreView
  void FillRegistryList(const std::vector<TRestoreRow>& rows) override;
  void FillSystemList(const std::vector<TRestoreRow>& rows) override;
  void ShowBusyPanel(bool shown) override;
  void EnableRestoreRemove(bool enabled) override;
  void ShowInformation(const std::wstring& text) override;
  void ShowError(const std::wstring& text) override;
  bool AskConfirmation(const std::wstring& question) override;
  void Hide() override;
  void ShowAgain() override;
  void Close() override;
  void RunFullRestore(const std::wstring& folder, const std::wstring& fileName) override;
  std::int32_t RunSystemRestore(std::int64_t sequenceNumber) override;
  TMessageTarget& ThreadTarget() override;

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateColumns(HWND list, const std::vector<TListColumn>& columns);
  void FillList(HWND list, const std::vector<TRestoreRow>& rows);
  void ShowTab(bool systemTab);
  // Hands the visible list's selection to the state as row positions.
  void ReportSelection();
  void LayoutControls();

  TFontCache& fFonts;
  TBackupFolders fFolders;
  HFONT fFont = nullptr;
  std::map<std::wstring, HWND> fControls;
  HWND fRegList = nullptr;
  HWND fSysList = nullptr;
  HWND fBusy = nullptr;
  bool fFilling = false;
  // The restore-point thread posts through the target: declared before
  // the state, whose end joins that thread.
  std::unique_ptr<TMessageTarget> fTarget;
  TFrmRestore fState;
};

}  // namespace kelvara::ui::win32
