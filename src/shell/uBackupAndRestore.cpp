/*
 * Runs one registry backup or restore on a worker. FormShow picks the backup folder and starts the
 * view's timer. tmr1Timer then checks the registry editor and starts TBackThread, whose messages
 * reach Send on the window thread. Cancelling or closing while the run is active only asks the
 * thread to stop. The window closes when the end message arrives and ThreadEnd marks the run
 * finished.
 */
#include "shell/uBackupAndRestore.h"

#include <utility>

#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "registry/RegFun.h"

namespace kelvara {

TFrm_br::TFrm_br(TBackupRestoreView& view, TBackupFolders folders, bool useRegistryEditor)
    : fView(view), fFolders(std::move(folders)), fUseRegistryEditor(useRegistryEditor) {}

// The worker is waited for; it has sent its end message by then or is
// about to.
TFrm_br::~TFrm_br() = default;

void TFrm_br::FormShow() {
  platform::HostFilesApi& files = platform::HostFiles();
  // A caller-set folder that exists is kept. Otherwise the per-user folder is used, created when
  // needed. The program folder's "backup" folder is the last choice, and it is not created here.
  if (!path.empty() && files.FolderExists(path)) {
    path = WithTrailingSeparator(path);
  } else {
    const wchar_t sep = files.Separator();
    path = WithTrailingSeparator(fFolders.appDataFolder) + L"Kelvara" + sep + L"backup" + sep;
    // The creation error is not reported, because the existence check after it decides whether to
    // fall back.
    platform::HostFileError ignored;
    if (!files.FolderExists(path)) files.CreateFolders(path, ignored);
    if (!files.FolderExists(path)) path = WithTrailingSeparator(fFolders.programFolder) + L"backup" + sep;
  }
  fView.SetCaption(Bak ? LangLookup(L"Message", L"RegBackup", L"Backup the registry")
                       : LangLookup(L"Message", L"RegRestore", L"Restore the registry"));
  fView.ShowAnimation(Bak);
  fView.SetProgress(0);
  fView.StartTimer();
}

void TFrm_br::tmr1Timer() {
  // Refusing to unlock, or an unlock that fails, closes the window without starting a run.
  if (IsRegistryToolsDisabled()) {
    if (!fView.AskConfirmation(LangLookup(L"Message", L"RegeditorLocked",
                                          L"Your regeditor has been disabled, do you want to unlock the regeditor?"))) {
      fView.Close();
      return;
    }
    if (!EnableRegistryTools()) {
      fView.ShowError(
          LangLookup(L"Message", L"failtounLock", L"Can not unlock your regeditor, may be you need more privilege."));
      fView.Close();
      return;
    }
  }
  fView.SetProgress(0);
  fView.SetBusyCursor(true);
  fView.EnableCancel(true);
  fThread = std::make_unique<TBackThread>(path, FileName, Bak, &fView.ThreadTarget(), fUseRegistryEditor);
  fThread->Start();
}

void TFrm_br::btncancelClick() {
  if (fThread && !fFinished) {
    fThread->Cancel();
    return;
  }
  fView.Close();
}

bool TFrm_br::FormCloseQuery() {
  if (!fThread || fFinished) return true;
  // The run ends at its next step and its end message closes the window.
  fThread->Cancel();
  return false;
}

std::intptr_t TFrm_br::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == WM_BACKTHREADEND) {
    ThreadEnd();
  } else if (message == WM_BACKTHREAD && fThread) {
    switch (wParam) {
      case BT_COMPRESS:
      case BT_EXTRACT:
        // For compress and extract steps, lParam carries the percentage.
        fView.SetProgress(static_cast<int>(lParam));
        break;
      case BT_STATUS:
        fView.SetStatus(fThread->StatusText());
        // Nothing may stop the registry editor's import half-way.
        fView.EnableCancel(fThread->CanCancel());
        break;
      default:
        break;
    }
  }
  return 0;
}

void TFrm_br::ThreadEnd() {
  // This is set before Close so that FormCloseQuery and btncancelClick treat the run as over.
  fFinished = true;
  fView.SetBusyCursor(false);
  if (fThread && !fThread->Succeeded()) fView.ShowError(fThread->ErrorText());
  fView.Close();
}

}  // namespace kelvara
