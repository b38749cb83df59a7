// The Win32 view of the settings window TFrmSettings: the tab buttons in
// the left column (a group, the shown page's button pressed), the centre
// panel holding the pages, each made on its first visit, and OK and
// Cancel. The state class decides what is loaded and saved.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/uSettings.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"
#include "ui/win32/SettingsAutorunPage.h"
#include "ui/win32/SettingsExclusionPage.h"
#include "ui/win32/SettingsGeneralPage.h"
#include "ui/win32/SettingsUsersPage.h"

namespace kelvara::ui::win32 {

class TWin32SettingsWindow final : public TModalDialog, public TSettingsView {
 public:
  // As TFrmSettings: `desktopFolder` gets the one-click shortcut,
  // `checkNow` is the main window's update check.
  TWin32SettingsWindow(TFontCache& fonts, TConfig& config, std::wstring desktopFolder, std::function<void()> checkNow);
  ~TWin32SettingsWindow() override;

  [[nodiscard]] const TFrmSettings& State() const noexcept { return fState; }

  // TSettingsView
  void SetCaptions(const std::wstring& general, const std::wstring& autoRun, const std::wstring& exclusion,
                   const std::wstring& users, const std::wstring& ok, const std::wstring& cancel) override;
  TGeneralView& GeneralView() override;
  TAutorunView& AutorunView() override;
  TExclusionView& ExclusionView() override;
  TUsersView& UsersView() override;
  void ShowPage(TSettingsTab tab) override;
  void Close() override;

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void HidePages();

  TFontCache& fFonts;
  TFrmSettings fState;
  HFONT fFont = nullptr;
  HFONT fBoldFont = nullptr;
  HWND fTabs[4] = {};
  HWND fPanel = nullptr;
  HWND fOk = nullptr;
  HWND fCancel = nullptr;
  bool fClosedByOk = false;
  // The pages are children of the panel; they go before the window does.
  std::unique_ptr<TWin32GeneralPage> fGeneral;
  std::unique_ptr<TWin32AutorunPage> fAutorun;
  std::unique_ptr<TWin32ExclusionPage> fExclusion;
  std::unique_ptr<TWin32UsersPage> fUsers;
};

}  // namespace kelvara::ui::win32
