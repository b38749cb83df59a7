// The Win32 view of the about window TFrmAbout: version, support and home
// addresses (clickable), and an OK button.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "shell/uAbout.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

// Both the modal dialog and the view TFrmAbout talks to. fState is built from *this, so the state
// holds a reference to its own window.
class TWin32AboutDialog final : public TModalDialog, public TAboutView {
 public:
  TWin32AboutDialog(TFontCache& fonts, const TFixedFileInfo& version);

  void SetTitle(const std::wstring& title) override;
  std::wstring ComponentText(const std::wstring& name) override;
  void SetComponentText(const std::wstring& name, const std::wstring& text) override;
  void SetComponentHint(const std::wstring& name, const std::wstring& hint) override;
  void OpenAddress(const std::wstring& address) override;

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayoutControls();

  TFontCache& fFonts;
  TFrmAbout fState;
  // Controls by their form names. The TAboutView calls look names up here; an unknown name yields
  // empty text or no change.
  std::map<std::wstring, HWND> fControls;
  HWND fTooltip = nullptr;
  HFONT fFont = nullptr;
  HFONT fBold = nullptr;
};

}  // namespace kelvara::ui::win32
