// The settings window as the main window's command "btnsettings": opens
// TFrmSettings modally over the main window's configuration record and,
// when OK changed the language, applies it to the main window.
#pragma once

#include <windows.h>

#include "shell/uMain.h"
#include "ui/win32/FontCache.h"

namespace kelvara::ui::win32 {

class TMainWindowSettings {
 public:
  // `window` owns the settings window; `state` is the main window's.
  TMainWindowSettings(HWND window, TFrmKLV& state, TFontCache& fonts);

  // Registers the command with the state (before its FormCreate).
  void RegisterCommands();

 private:
  void ShowSettings();

  HWND fWindow;
  TFrmKLV& fState;
  TFontCache& fFonts;
};

}  // namespace kelvara::ui::win32
