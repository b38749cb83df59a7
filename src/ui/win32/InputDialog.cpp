/*
 * Builds the input dialog and runs it modally. CreateDialogWindow registers the class and places
 * the prompt, the edit field, OK and Cancel, with sizes from TLayout. HandleMessage copies the
 * edit text into fText on OK before ending the modal loop, and InputQuery returns that text after
 * ShowModal.
 */
#include "ui/win32/InputDialog.h"

#include "config/LangLookup.h"
#include "config/LanguageSettings.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kInputClass[] = L"Tfrminput";
constexpr int kEditId = 501;
constexpr int kClientWidth = 340;

}  // namespace

TWin32InputDialog::TWin32InputDialog(TFontCache& fonts, std::wstring title, std::wstring prompt)
    : fFonts(fonts), fTitle(std::move(title)), fPrompt(std::move(prompt)) {}

void TWin32InputDialog::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kInputClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kInputClass, fTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT,
                 CW_USEDEFAULT, CW_USEDEFAULT, 360, 160, owner);
  const HWND window = Handle();
  const HFONT font = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  const TLayout layout(window, font);
  // At 96 DPI the margin is 12 and the controls are 340 - 24 = 316 pixels wide.
  const int margin = layout.Scale(12);
  const int width = layout.Scale(kClientWidth) - 2 * margin;
  const HWND prompt = CreateLabel(window, fPrompt, 0, font);
  PlaceControl(prompt, margin, margin, width, layout.LineHeight());
  fEdit = CreateControl(window, L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kEditId, font);
  // The edit field sits one prompt line plus 6 scaled pixels below the top margin.
  const int editTop = margin + layout.LineHeight() + layout.Scale(6);
  PlaceControl(fEdit, margin, editTop, width, layout.Y(12));
  const HWND ok = CreateControl(window, L"BUTTON", LangLookup(L"Translation", L"FrmSettings.btnok.caption", L"Ok"),
                                WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, font);
  const HWND cancel =
      CreateButton(window, LangLookup(L"Translation", L"FrmSettings.btncancel.caption", L"Cancel"), IDCANCEL, font);
  // Both buttons take the width measured from Cancel's caption, so they match.
  const int buttonWidth = layout.ButtonWidth(WindowText(cancel));
  const int buttonsTop = editTop + layout.Y(12) + layout.Scale(12);
  const int right = margin + width;
  PlaceControl(cancel, right - buttonWidth, buttonsTop, buttonWidth, layout.ButtonHeight());
  // OK goes left of Cancel, with a 6-pixel gap scaled to the DPI.
  PlaceControl(ok, right - 2 * buttonWidth - layout.Scale(6), buttonsTop, buttonWidth, layout.ButtonHeight());
  // The client height ends one margin below the buttons.
  PlaceOverOwner(layout.Scale(kClientWidth), buttonsTop + layout.ButtonHeight() + margin);
  ::SetFocus(fEdit);
}

LRESULT TWin32InputDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      // The text is read while the edit control still exists; Text() returns it after ShowModal.
      fText = WindowText(fEdit);
      EndModal(IDOK);
      return 0;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndModal(IDCANCEL);
      return 0;
    }
  }
  return TModalDialog::HandleMessage(message, wParam, lParam);
}

std::wstring InputQuery(TFontCache& fonts, HWND owner, const std::wstring& title, const std::wstring& prompt) {
  TWin32InputDialog dialog(fonts, title, prompt);
  // Cancel and an OK with an empty field both give an empty string.
  return dialog.ShowModal(owner) == IDOK ? dialog.Text() : std::wstring();
}

}  // namespace kelvara::ui::win32
