// The Win32 view of the settings window's General page: the update-check
// list, the backup check box, the backup folder with Browse, the language
// list, "Check Now" and the translation link.
#pragma once

#include "shell/uSettings.h"
#include "ui/win32/SettingsPage.h"

namespace kelvara::ui::win32 {

class TWin32GeneralPage final : public TSettingsPage, public TGeneralView {
 public:
  TWin32GeneralPage(HWND panel, HFONT font, TFrmSettings& settings);

  // TGeneralView
  void SetCaptions(const std::wstring& backup, const std::wstring& browse, const std::wstring& checkNow,
                   const std::wstring& translate) override;
  void FillCheckModes(const std::vector<std::wstring>& items, int selected) override;
  void FillLanguages(const std::vector<std::wstring>& nativeNames, int selected) override;
  void SetBackupChecked(bool checked) override;
  void SetBackupPath(const std::wstring& path) override;
  std::wstring BrowseForFolder() override;
  void OpenAddress(const std::wstring& address) override;
  void ShowError(const std::wstring& text) override;

 protected:
  void OnCommand(int id, int code, HWND control) override;

 private:
  TFrmSettings& fSettings;
  HWND fCheckMode = nullptr;
  HWND fBackup = nullptr;
  HWND fPath = nullptr;
  HWND fBrowse = nullptr;
  HWND fLanguage = nullptr;
  HWND fCheckNow = nullptr;
  HWND fTranslate = nullptr;
};

}  // namespace kelvara::ui::win32
