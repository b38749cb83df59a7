// The base of the settings window's pages: a child window of the settings
// window's centre panel that owns its controls and hands their commands
// and notifications to the page's view.
#pragma once

#include <windows.h>

#include "ui/win32/Window.h"

namespace kelvara::ui::win32 {

class TSettingsPage : public TWindow {
 public:
  // Creates the page hidden in `panel`, filling it; `font` for its controls.
  TSettingsPage(HWND panel, HFONT font);

  // Shows or hides the page.
  void SetShown(bool shown);

 protected:
  [[nodiscard]] HFONT Font() const noexcept { return fFont; }
  // The settings window, owner of the page's dialogs.
  [[nodiscard]] HWND Root() const { return ::GetAncestor(Handle(), GA_ROOT); }
  // A control of the page sent WM_COMMAND with `code`.
  virtual void OnCommand(int id, int code, HWND control) = 0;
  // A control of the page sent WM_NOTIFY; the default does nothing.
  virtual void OnNotify(const NMHDR& header);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HFONT fFont;
};

}  // namespace kelvara::ui::win32
