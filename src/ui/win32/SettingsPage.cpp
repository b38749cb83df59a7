#include "ui/win32/SettingsPage.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kPageClass[] = L"TKelvaraSettingsPage";

}  // namespace

TSettingsPage::TSettingsPage(HWND panel, HFONT font) : fFont(font) {
  RegisterWindowClass(kPageClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  RECT client{};
  ::GetClientRect(panel, &client);
  CreateWindowOf(kPageClass, L"", WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 0, 0, client.right, client.bottom,
                 panel);
}

void TSettingsPage::SetShown(bool shown) { ::ShowWindow(Handle(), shown ? SW_SHOWNA : SW_HIDE); }

void TSettingsPage::OnNotify(const NMHDR&) {}

LRESULT TSettingsPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return 0;
    default:
      return TWindow::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
