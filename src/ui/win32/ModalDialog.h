// The base of the program's modal dialogs: a top-level window on the same
// thunk as every window, shown over a disabled owner with a message loop
// of its own until EndModal.
#pragma once

#include <windows.h>

#include "ui/win32/Window.h"

namespace kelvara::ui::win32 {

class TModalDialog : public TWindow {
 public:
  // Creates the dialog (CreateDialogWindow), disables `owner`, runs the
  // loop until EndModal and returns its result. A WM_QUIT that arrives
  // meanwhile ends the loop and is posted again for the outer loop.
  int ShowModal(HWND owner);

 protected:
  // Creates the dialog's window, owned by `owner`, hidden.
  virtual void CreateDialogWindow(HWND owner) = 0;
  void EndModal(int result);
  // Sizes the window to hold a client area of that size and centres it
  // over its owner (over the work area when it has none).
  void PlaceOverOwner(int clientWidth, int clientHeight);
  // The window to own the dialog's messages and nested windows: the
  // dialog while it is shown, else its owner.
  [[nodiscard]] HWND ShownOwner() const;
  // Closing the dialog ends it with IDCANCEL; others go to the system.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool fEnded = false;
  int fResult = IDCANCEL;
};

}  // namespace kelvara::ui::win32
