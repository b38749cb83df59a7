// The Win32 view of the settings window's Auto Run page: the one-click
// shortcut check box and the command-line mode's title, text and help link.
#pragma once

#include "shell/uSettings.h"
#include "ui/win32/SettingsPage.h"

namespace kelvara::ui::win32 {

class TWin32AutorunPage final : public TSettingsPage, public TAutorunView {
 public:
  TWin32AutorunPage(HWND panel, HFONT font, HFONT boldFont, TFrmSettings& settings);

  // TAutorunView
  void SetCaptions(const std::wstring& shortcut, const std::wstring& commandLineTitle,
                   const std::wstring& commandLineText, const std::wstring& helpLink) override;
  void SetShortcutChecked(bool checked) override;
  void OpenAddress(const std::wstring& address) override;
  void ShowError(const std::wstring& text) override;

 protected:
  void OnCommand(int id, int code, HWND control) override;

 private:
  TFrmSettings& fSettings;
  HWND fShortcut = nullptr;
  HWND fTitle = nullptr;
  HWND fText = nullptr;
  HWND fHelp = nullptr;
};

}  // namespace kelvara::ui::win32
