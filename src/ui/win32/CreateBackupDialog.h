// The Win32 view of the backup window TFrmBackup: two buttons, one for a
// system restore point (made behind the busy hint) and one for a full
// registry backup (in the full backup window).
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "shell/UCreateBackup.h"
#include "shell/uBackupAndRestore.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

class TWin32CreateBackupDialog final : public TModalDialog, public TCreateBackupView {
 public:
  // `backupFolder`: where the full backup goes.
  TWin32CreateBackupDialog(TFontCache& fonts, const std::wstring& backupFolder, TBackupFolders folders);

  // TCreateBackupView
  void SetCaption(const std::wstring& caption) override;
  std::wstring ComponentText(const std::wstring& name) override;
  void SetComponentText(const std::wstring& name, const std::wstring& text) override;
  void Hide() override;
  void ShowAgain() override;
  void Close() override;
  void ShowInformation(const std::wstring& text) override;
  void ShowError(const std::wstring& text) override;
  bool AskConfirmation(const std::wstring& question) override;
  void SetBusyCursor(bool busy) override;
  std::int32_t RunRestorePointWorker(TWorkType workType, std::int64_t sequenceNumber,
                                     const std::wstring& text) override;
  void RunFullBackup(const std::wstring& folder, const std::wstring& fileName) override;

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayoutControls();

  TFontCache& fFonts;
  TBackupFolders fFolders;
  TFrmBackup fState;
  HFONT fFont = nullptr;
  std::map<std::wstring, HWND> fControls;
  bool fBusyCursor = false;
};

}  // namespace kelvara::ui::win32
