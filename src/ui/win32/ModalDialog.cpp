/*
 * Runs a dialog window modally with its own message loop. ShowModal creates and shows the window,
 * disables the owner, and loops until EndModal or WM_CLOSE sets the ended flag. The result starts
 * as IDCANCEL, so a dialog closed without a choice reports cancel.
 */
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

int TModalDialog::ShowModal(HWND owner) {
  fEnded = false;
  fResult = IDCANCEL;
  CreateDialogWindow(owner);
  const bool ownerWasEnabled = owner != nullptr && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  ::ShowWindow(Handle(), SW_SHOW);
  MSG msg{};
  while (!fEnded && Handle() != nullptr) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    // A WM_QUIT taken here is posted again, so the owner's outer loop also sees it and the program
    // ends.
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    if (!::IsDialogMessageW(Handle(), &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // The owner is enabled before the dialog goes, so it gets the activation back.
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (Handle() != nullptr) ::DestroyWindow(Handle());
  if (owner != nullptr) ::SetForegroundWindow(owner);
  return fResult;
}

void TModalDialog::EndModal(int result) {
  fResult = result;
  fEnded = true;
}

// Turns the client size into a frame size and centres it on the visible owner, else on the work
// area. With the owner at 100..900 and a frame 400 wide, left is 100 + (800 - 400) / 2 = 300.
void TModalDialog::PlaceOverOwner(int clientWidth, int clientHeight) {
  RECT frame{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
  RECT owner{};
  const HWND parent = ::GetWindow(Handle(), GW_OWNER);
  if (parent == nullptr || !::IsWindowVisible(parent) || !::GetWindowRect(parent, &owner)) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &owner, 0);
  }
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  ::SetWindowPos(Handle(), nullptr, owner.left + (owner.right - owner.left - w) / 2,
                 owner.top + (owner.bottom - owner.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TModalDialog::ShownOwner() const {
  // A hidden dialog, for example before ShowWindow has run, yields its owner instead.
  return ::IsWindowVisible(Handle()) ? Handle() : ::GetWindow(Handle(), GW_OWNER);
}

LRESULT TModalDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    EndModal(IDCANCEL);
    return 0;
  }
  return TWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
