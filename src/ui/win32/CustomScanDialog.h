// The Win32 view of the custom scan's area dialog: a list of the
// categories with check boxes and the columns Area and Summary, the
// buttons Select All, Select None and Recommended, and Start Scan and
// Cancel. TFrmCustom decides; this dialog only shows and reports.
#pragma once

#include <windows.h>

#include <vector>

#include "shell/uCustomScan.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

class TWin32CustomScanDialog final : public TModalDialog, public TCustomScanView {
 public:
  TWin32CustomScanDialog(TFontCache& fonts, std::vector<TEntry>& rows);

  // The user chose areas and pressed Start Scan; the rows hold the choice.
  [[nodiscard]] bool Confirmed() const { return fState.Confirmed(); }

  // TCustomScanView
  void SetTitle(const std::wstring& title) override;
  void SetColumns(const std::wstring& area, int areaWidth, const std::wstring& summary, int summaryWidth) override;
  void SetButtonTexts(const std::wstring& all, const std::wstring& none, const std::wstring& recommended,
                      const std::wstring& scan, const std::wstring& cancel) override;
  void AddRow(int image, const std::wstring& name, const std::wstring& summary, bool checked) override;
  void SetRowChecked(std::size_t row, bool checked) override;
  void SetScanEnabled(bool enabled) override;
  void ShowInformation(const std::wstring& text) override;
  void Close() override;

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayoutControls();

  TFontCache& fFonts;
  TFrmCustom fState;
  HFONT fFont = nullptr;
  HWND fList = nullptr;
  HWND fAll = nullptr;
  HWND fNone = nullptr;
  HWND fRecommended = nullptr;
  HWND fScan = nullptr;
  HWND fCancel = nullptr;
  int fListWidth = 0;
  bool fSettingChecks = false;  // the dialog sets the check boxes itself
};

}  // namespace kelvara::ui::win32
