/*
 * Lets the user pick the categories of a custom scan. The dialog works on a copy of each row's
 * Checked flag. The caller's rows change only when the scan button is pressed with at least one
 * check, and Confirmed then reports true. Every path that changes checks goes through
 * UpdateScanButton, so the scan button stays enabled exactly while a check is set.
 */
#include "shell/uCustomScan.h"

#include <algorithm>
#include <functional>
#include <map>

#include "config/LangLookup.h"
#include "platform/Text.h"
#include "shell/Localize.h"

namespace kelvara {

std::wstring AreaName(const std::wstring& caption) {
  // Example: "Registry Paths (12)" gives "Registry Paths". A caption without " (" is only trimmed.
  const std::size_t open = caption.find(L" (");
  return Trim(open == std::wstring::npos ? caption : caption.substr(0, open));
}

TFrmCustom::TFrmCustom(TCustomScanView& view, std::vector<TEntry>& rows) : fView(view), fRows(rows) {
  for (const TEntry& row : fRows) fChecks.push_back(row.Checked);
}

void TFrmCustom::FormShow() {
  Localize();
  for (const TEntry& row : fRows) fView.AddRow(row.image, AreaName(row.Caption), row.Summary, row.Checked);
  UpdateScanButton();
}

void TFrmCustom::Localize() {
  fView.SetTitle(LangLookup(L"Translation", L"FrmCustom.Caption", L"Custom Scan"));
  fView.SetColumns(LangLookup(L"Message", L"Area", L"Area"), 155, LangLookup(L"Message", L"Summary", L"Summary"), 360);
  const TFormComponents& form = FrmCustomComponents();
  // Collects the localized captions of the component table, starting from each component's table
  // caption, so the button texts can be sent in one call.
  std::map<std::wstring, std::wstring, std::less<>> captions;
  LocalizeComponents(
      form, [&](const wchar_t* name) { return std::wstring(ComponentCaption(form, name)); },
      [&](const wchar_t* name, const std::wstring& text) { captions[name] = text; });
  // The scan button takes the StartScan message rather than a caption from the table.
  fView.SetButtonTexts(captions[L"btnall"], captions[L"btnnone"], captions[L"btnre"],
                       LangLookup(L"Message", L"StartScan", L"Start Scan"), captions[L"btncancel"]);
}

void TFrmCustom::lvRowChecked(std::size_t row, bool checked) {
  // Rows outside the list are ignored.
  if (row >= fChecks.size()) return;
  fChecks[row] = checked;
  UpdateScanButton();
}

void TFrmCustom::SetAll(const std::vector<bool>& checks) {
  fChecks = checks;
  for (std::size_t i = 0; i < fChecks.size(); ++i) fView.SetRowChecked(i, fChecks[i]);
  UpdateScanButton();
}

void TFrmCustom::btnallClick() { SetAll(std::vector<bool>(fRows.size(), true)); }

void TFrmCustom::btnnoneClick() { SetAll(std::vector<bool>(fRows.size(), false)); }

void TFrmCustom::btnreClick() {
  std::vector<bool> checks;
  for (const TEntry& row : fRows) checks.push_back(row.Recommended);
  SetAll(checks);
}

bool TFrmCustom::AnyChecked() const { return std::find(fChecks.begin(), fChecks.end(), true) != fChecks.end(); }

void TFrmCustom::UpdateScanButton() { fView.SetScanEnabled(AnyChecked()); }

void TFrmCustom::btnScanClick() {
  if (!AnyChecked()) {
    fView.ShowInformation(LangLookup(L"Message", L"LeastOne", L"You should to choose at lest a area to scan."));
    return;
  }
  // fChecks has one entry per row, as set up by the constructor and by SetAll.
  for (std::size_t i = 0; i < fRows.size(); ++i) fRows[i].Checked = fChecks[i];
  fConfirmed = true;
  fView.Close();
}

void TFrmCustom::btnCancelClick() {
  fConfirmed = false;
  fView.Close();
}

void TFrmCustom::KeyEnter() {
  if (AnyChecked()) btnScanClick();
}

}  // namespace kelvara
