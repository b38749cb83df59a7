// The input dialog Tfrminput: a prompt, one edit field, OK and Cancel,
// centred over its owner. InputQuery shows it and gives the typed text.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

class TWin32InputDialog final : public TModalDialog {
 public:
  TWin32InputDialog(TFontCache& fonts, std::wstring title, std::wstring prompt);

  // The text of the edit field when OK closed the dialog.
  [[nodiscard]] const std::wstring& Text() const noexcept { return fText; }

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TFontCache& fFonts;
  std::wstring fTitle;
  std::wstring fPrompt;
  std::wstring fText;
  HWND fEdit = nullptr;
};

// Shows the input dialog over `owner`; the typed text, empty when cancelled.
std::wstring InputQuery(TFontCache& fonts, HWND owner, const std::wstring& title, const std::wstring& prompt);

}  // namespace kelvara::ui::win32
