/*
 * Drives the backup window's two choices through TCreateBackupView, so every dialog, worker run
 * and window change is a view call. The restore-point path checks support, loads the restore
 * client, asks whether to go on when System Restore is disabled and runs the worker under a busy
 * cursor. Its boolean result decides whether the window closes or shows again. The registry path
 * first offers to unlock a disabled registry editor, then runs the full backup under a new file
 * name and closes the window.
 */
#include "shell/UCreateBackup.h"

#include <utility>

#include "config/LangLookup.h"
#include "registry/RegFun.h"
#include "repair/BackupName.h"
#include "repair/USysRestoreFuns.h"
#include "shell/Localize.h"

namespace kelvara {

std::wstring RestorePointHintText(TWorkType workType) {
  return workType == wtCreate ? LangLookup(L"Message", L"SysCreating", L"Creating a system restore point...")
                              : LangLookup(L"Message", L"SysRestoring", L"Preparing to restore the system...");
}

TFrmBackup::TFrmBackup(TCreateBackupView& view, std::wstring appPath) : fView(view), fAppPath(std::move(appPath)) {}

void TFrmBackup::FormCreate() {
  fView.SetCaption(LangLookup(L"Translation", L"FrmBackup.Caption", L"Backup"));
  LocalizeComponents(
      FrmBackupComponents(), [this](const wchar_t* name) { return fView.ComponentText(name); },
      [this](const wchar_t* name, const std::wstring& text) { fView.SetComponentText(name, text); });
}

void TFrmBackup::btnsysClick() {
  if (CreateRestorePoint()) {
    fView.Close();
  } else {
    fView.ShowAgain();
  }
}

bool TFrmBackup::CreateRestorePoint() {
  // Hidden for the whole flow; every false return leaves it hidden for btnsysClick to show again.
  fView.Hide();
  if (!IsSystemRestoreSupported()) {
    fView.ShowInformation(
        LangLookup(L"Message", L"NotSupportOS", L"The feature is not supported on this operating system."));
    return false;
  }
  const std::wstring failure = LangLookup(L"Message", L"RestorePointFail", L"Failure to create restore point.");
  if (!LoadSrClient()) {
    fView.ShowInformation(failure);
    return false;
  }
  std::wstring status;
  // Declining ends the flow with false and no further message; on yes the worker runs.
  if (!IsSystemRestoreEnabled(status) &&
      !fView.AskConfirmation(LangLookup(L"Message", L"EnableRestore",
                                        L"System Restore is disabled. Do you want to enable system restore?"))) {
    return false;
  }
  fView.SetBusyCursor(true);
  // Sequence number 0 with wtCreate; a non-zero result is the worker's error code, which
  // GetRestoreStatusText turns into text.
  const std::int32_t code = fView.RunRestorePointWorker(wtCreate, 0, RestorePointHintText(wtCreate));
  fView.SetBusyCursor(false);
  if (code != 0) {
    fView.ShowInformation(failure + LangLookup(L"Message", L"ErrorMsg", L"Error Message:") + L" " +
                          GetRestoreStatusText(code));
    return false;
  }
  fView.ShowInformation(LangLookup(L"Message", L"RestorePointDone", L"The restore point is created."));
  return true;
}

void TFrmBackup::btnregClick() {
  // A refused unlock or a failed one returns with the window still shown and no backup made.
  if (IsRegistryToolsDisabled()) {
    if (!fView.AskConfirmation(LangLookup(L"Message", L"RegeditorLocked",
                                          L"Your regeditor has been disabled, do you want to unlock the regeditor?"))) {
      return;
    }
    if (!EnableRegistryTools()) {
      fView.ShowError(
          LangLookup(L"Message", L"failtounLock", L"Can not unlock your regeditor, may be you need more privilege."));
      return;
    }
  }
  // Reached only when the editor was not locked or has been unlocked.
  fView.Hide();
  fView.RunFullBackup(fAppPath, NewBackupName());
  fView.Close();
}

}  // namespace kelvara
