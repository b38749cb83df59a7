// The backup windows of the main window, registered as its commands: the
// backup dialog ("NefoSimpleButton1"), the backup list ("btnrestore"), and
// the backup offered on a first run ("FirstRunBackup"): the backup dialog
// where System Restore exists, else a full registry backup at once. Every
// one of them works on the configured backup folder TConfig.BackupDir, so
// the list shows what they made, in portable use too.
#pragma once

#include <windows.h>

#include "shell/uBackupAndRestore.h"
#include "shell/uMain.h"
#include "ui/win32/FontCache.h"

namespace kelvara::ui::win32 {

class TMainWindowBackups {
 public:
  // `window` owns the dialogs; `state` is the main window's.
  TMainWindowBackups(HWND window, TFrmKLV& state, TFontCache& fonts, TBackupFolders folders);

  // Registers the three commands with the state (before its FormCreate).
  void RegisterCommands();

 private:
  void ShowBackupDialog();
  void ShowRestoreList();
  void FirstRunBackup();

  HWND fWindow;
  TFrmKLV& fState;
  TFontCache& fFonts;
  TBackupFolders fFolders;
};

}  // namespace kelvara::ui::win32
