// The Win32 view of the full backup and restore window TFrm_br: the busy
// bar, the status text, the progress of the compression or extraction and
// the Cancel button. TBackThread does all the work on its own thread and
// hands its progress over with sent messages; this window only shows it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "shell/uBackupAndRestore.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"
#include "ui/win32/WindowMessageTarget.h"

namespace kelvara::ui::win32 {

class TWin32BackupRestoreDialog final : public TModalDialog, public TBackupRestoreView {
 public:
  TWin32BackupRestoreDialog(TFontCache& fonts, TBackupFolders folders);
  ~TWin32BackupRestoreDialog() override;

  // A backup (`backup` true) into `folder` named `fileName`, or a restore
  // of the archive `fileName`, shown over `owner` until the run is over.
  void Run(HWND owner, const std::wstring& folder, const std::wstring& fileName, bool backup);

  // TBackupRestoreView
  void SetCaption(const std::wstring& caption) override;
  void ShowAnimation(bool backup) override;
  void SetStatus(const std::wstring& text) override;
  void SetProgress(int percent) override;
  void SetBusyCursor(bool busy) override;
  void EnableCancel(bool enabled) override;
  void StartTimer() override;
  bool AskConfirmation(const std::wstring& question) override;
  void ShowError(const std::wstring& text) override;
  void Close() override;
  TMessageTarget& ThreadTarget() override;

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void WaitForWorker();

  TFontCache& fFonts;
  // The worker sends through the target: declared before the state, whose
  // end joins the worker.
  std::unique_ptr<TWindowMessageTarget> fTarget;
  TFrm_br fState;
  HWND fAnimation = nullptr;
  HWND fStatus = nullptr;
  HWND fProgress = nullptr;
  HWND fCancel = nullptr;
  bool fBusyCursor = false;
};

}  // namespace kelvara::ui::win32
