/*
 * Opens the settings window for the main window's command and applies a changed language
 * afterwards.
 */
#include "ui/win32/MainWindowSettings.h"

#include "sysutil/SystemFolders.h"
#include "ui/win32/SettingsWindow.h"

namespace kelvara::ui::win32 {

TMainWindowSettings::TMainWindowSettings(HWND window, TFrmKLV& state, TFontCache& fonts)
    : fWindow(window), fState(state), fFonts(fonts) {}

void TMainWindowSettings::RegisterCommands() {
  fState.SetCommand(L"btnsettings", [this] { ShowSettings(); });
}

void TMainWindowSettings::ShowSettings() {
  // The settings window's update check runs through the state's menu click, the same path as the
  // menu entry.
  TWin32SettingsWindow settings(fFonts, fState.Config(), GetDesktopFolder(),
                                [this] { fState.MenuClick(L"pmCheckNew"); });
  settings.ShowModal(fWindow);
  if (settings.State().LanguageChanged()) fState.SetLanguage(fState.Config().Lang);
}

}  // namespace kelvara::ui::win32
