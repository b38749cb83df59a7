// The area dialog of the custom scan: one row per category with its icon,
// name, summary and a check box; Select All, Select None and Recommended;
// the scan button, enabled while at least one row is checked, copies the
// checks into the category rows and confirms the dialog.
#pragma once

#include <string>
#include <vector>

#include "scanner/uDefines.h"

namespace kelvara {

class TCustomScanView {
 public:
  virtual ~TCustomScanView() = default;
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual void SetColumns(const std::wstring& area, int areaWidth, const std::wstring& summary, int summaryWidth) = 0;
  virtual void SetButtonTexts(const std::wstring& all, const std::wstring& none, const std::wstring& recommended,
                              const std::wstring& scan, const std::wstring& cancel) = 0;
  // The list: one row per category, in category order.
  virtual void AddRow(int image, const std::wstring& name, const std::wstring& summary, bool checked) = 0;
  virtual void SetRowChecked(std::size_t row, bool checked) = 0;
  virtual void SetScanEnabled(bool enabled) = 0;
  virtual void ShowInformation(const std::wstring& text) = 0;
  virtual void Close() = 0;
};

class TFrmCustom {
 public:
  TFrmCustom(TCustomScanView& view, std::vector<TEntry>& rows);

  void FormShow();
  void Localize();
  // A check box of the list changed.
  void lvRowChecked(std::size_t row, bool checked);
  void btnallClick();
  void btnnoneClick();
  void btnreClick();
  void btnScanClick();
  void btnCancelClick();
  // Enter presses the scan button while it is enabled.
  void KeyEnter();

  [[nodiscard]] bool Confirmed() const { return fConfirmed; }
  [[nodiscard]] const std::vector<bool>& Checks() const { return fChecks; }

 private:
  void SetAll(const std::vector<bool>& checks);
  void UpdateScanButton();
  [[nodiscard]] bool AnyChecked() const;

  TCustomScanView& fView;
  std::vector<TEntry>& fRows;
  std::vector<bool> fChecks;
  bool fConfirmed = false;
};

// A category's name as the dialog shows it: the caption up to " (", trimmed.
std::wstring AreaName(const std::wstring& caption);

}  // namespace kelvara
