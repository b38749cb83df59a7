#include "ui/win32/SettingsAutorunPage.h"

#include "sysutil/ShellActions.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr int kShortcutId = 901;
constexpr int kHelpId = 902;

}  // namespace

TWin32AutorunPage::TWin32AutorunPage(HWND panel, HFONT font, HFONT boldFont, TFrmSettings& settings)
    : TSettingsPage(panel, font), fSettings(settings) {
  const HWND page = Handle();
  const TLayout layout(page, font);
  RECT client{};
  ::GetClientRect(page, &client);
  const int row = layout.Y(12);
  const int gap = layout.Scale(12);
  fShortcut = CreateControl(page, L"BUTTON", L"", WS_TABSTOP | BS_AUTOCHECKBOX, kShortcutId, font);
  PlaceControl(fShortcut, 0, 0, client.right, row);
  fTitle = CreateLabel(page, L"", 0, boldFont);
  PlaceControl(fTitle, 0, row + 2 * gap, client.right, layout.LineHeight());
  fText = CreateLabel(page, L"", 0, font);
  const int textTop = row + 2 * gap + layout.LineHeight() + layout.Scale(6);
  PlaceControl(fText, 0, textTop, client.right, layout.LineHeight() * 4);
  fHelp = CreateControl(page, L"BUTTON", L"", WS_TABSTOP | BS_PUSHBUTTON | BS_FLAT, kHelpId, font);
  PlaceControl(fHelp, 0, textTop + layout.LineHeight() * 4 + gap, layout.Scale(110), layout.ButtonHeight());
}

void TWin32AutorunPage::SetCaptions(const std::wstring& shortcut, const std::wstring& commandLineTitle,
                                    const std::wstring& commandLineText, const std::wstring& helpLink) {
  SetWindowTextIfChanged(fShortcut, shortcut);
  SetWindowTextIfChanged(fTitle, commandLineTitle);
  SetWindowTextIfChanged(fText, commandLineText);
  SetWindowTextIfChanged(fHelp, helpLink);
}

void TWin32AutorunPage::SetShortcutChecked(bool checked) {
  ::SendMessageW(fShortcut, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TWin32AutorunPage::OpenAddress(const std::wstring& address) { OpenURL(address); }

void TWin32AutorunPage::ShowError(const std::wstring& text) { ShowMessageDialog(Root(), mtError, text, mbOK); }

void TWin32AutorunPage::OnCommand(int id, int code, HWND) {
  TFrmAutorunSettings* state = fSettings.Autorun();
  if (state == nullptr || code != BN_CLICKED) return;
  if (id == kShortcutId) state->chk1Click(::SendMessageW(fShortcut, BM_GETCHECK, 0, 0) == BST_CHECKED);
  if (id == kHelpId) state->lblHelpClick();
}

}  // namespace kelvara::ui::win32
