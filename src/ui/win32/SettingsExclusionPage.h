// The Win32 view of the settings window's Exclusion page: the list of
// patterns (several rows selectable) and Add Keyword, Remove, Export and
// Import, with the input dialog and the open and save dialogs.
#pragma once

#include "shell/uSettings.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/SettingsPage.h"

namespace kelvara::ui::win32 {

class TWin32ExclusionPage final : public TSettingsPage, public TExclusionView {
 public:
  TWin32ExclusionPage(HWND panel, HFONT font, TFontCache& fonts, TFrmSettings& settings);

  // TExclusionView
  void SetCaptions(const std::wstring& add, const std::wstring& remove, const std::wstring& exportText,
                   const std::wstring& importText) override;
  void AddRow(const std::wstring& text) override;
  void DeleteRow(std::size_t row) override;
  void SetRemoveEnabled(bool enabled) override;
  void SetExportEnabled(bool enabled) override;
  std::wstring InputQuery(const std::wstring& title, const std::wstring& prompt) override;
  std::wstring AskSaveFile(const std::wstring& filter, const std::wstring& defaultExtension) override;
  std::wstring AskOpenFile(const std::wstring& filter) override;
  void ShowError(const std::wstring& text) override;
  void ShowInformation(const std::wstring& text) override;

 protected:
  void OnCommand(int id, int code, HWND control) override;

 private:
  TFontCache& fFonts;
  TFrmSettings& fSettings;
  HWND fList = nullptr;
  HWND fAdd = nullptr;
  HWND fRemove = nullptr;
  HWND fExport = nullptr;
  HWND fImport = nullptr;
};

}  // namespace kelvara::ui::win32
