// The main menu's portable copy ("pmPortable"): asks for the zip file with a
// save dialog, packs the program folder with CreatePortableZip while the
// busy cursor shows, and then shows the new file selected in Explorer. A
// failure is shown with its reason; the chosen file is then left as it was.
#pragma once

#include <windows.h>

#include "shell/uMain.h"

namespace kelvara::ui::win32 {

class TMainWindowPortable {
 public:
  // `window` owns the dialogs; `state` is the main window's.
  TMainWindowPortable(HWND window, TFrmKLV& state);

  // Registers the command with the state (before its FormCreate).
  void RegisterCommands();

 private:
  void CreatePortableCopy();

  HWND fWindow;
  TFrmKLV& fState;
};

}  // namespace kelvara::ui::win32
