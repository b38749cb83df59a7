/*
 * Binds three of the main window's commands to the backup windows. Each handler builds its dialog
 * on the stack with the shared font cache and backup folders, owns it by `fWindow`, and reads the
 * backup folder from the state's configuration when the command runs, so a changed setting applies
 * to the next command.
 */
#include "ui/win32/MainWindowBackup.h"

#include <utility>

#include "config/ConfigObject.h"
#include "repair/BackupName.h"
#include "repair/USysRestoreFuns.h"
#include "ui/win32/BackupRestoreDialog.h"
#include "ui/win32/CreateBackupDialog.h"
#include "ui/win32/RestoreDialog.h"

namespace kelvara::ui::win32 {

TMainWindowBackups::TMainWindowBackups(HWND window, TFrmKLV& state, TFontCache& fonts, TBackupFolders folders)
    : fWindow(window), fState(state), fFonts(fonts), fFolders(std::move(folders)) {}

void TMainWindowBackups::RegisterCommands() {
  fState.SetCommand(L"NefoSimpleButton1", [this] { ShowBackupDialog(); });
  fState.SetCommand(L"btnrestore", [this] { ShowRestoreList(); });
  fState.SetCommand(L"FirstRunBackup", [this] { FirstRunBackup(); });
}

void TMainWindowBackups::ShowBackupDialog() {
  TWin32CreateBackupDialog dialog(fFonts, fState.Config().BackupDir, fFolders);
  dialog.ShowModal(fWindow);
}

void TMainWindowBackups::ShowRestoreList() {
  const TConfig& config = fState.Config();
  TWin32RestoreDialog dialog(fFonts, ConfigObject(config.ConfigFile), config.DataPath, fFolders);
  dialog.Run(fWindow, config.BackupDir);
}

// Where System Restore is supported, the ordinary backup dialog serves; otherwise a backup under a
// fresh name starts at once.
void TMainWindowBackups::FirstRunBackup() {
  if (IsSystemRestoreSupported()) {
    ShowBackupDialog();
    return;
  }
  TWin32BackupRestoreDialog backup(fFonts, fFolders);
  backup.Run(fWindow, fState.Config().BackupDir, NewBackupName(), true);
}

}  // namespace kelvara::ui::win32
