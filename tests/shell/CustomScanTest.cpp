/*
 * Tests the custom-scan dialog TFrmCustom through a view that records every caption, row and check
 * it is given, so the assertions can read the dialog's output directly. The dialog works over a
 * vector of category rows owned by the caller. FormShow fills the view. The select buttons and row
 * clicks change only the view's checks and the Scan button's state. Only a confirmed scan, by the
 * Scan button or by Enter, copies the checks back into the caller's vector, and Cancel closes
 * without copying.
 */
#include "shell/uCustomScan.h"

#include <gtest/gtest.h>

#include <set>

#include "RegCleanPageSupport.h"
#include "scanner/CategoryRows.h"

namespace kelvara {
namespace {

// Keeps only what the assertions read: the joined column captions, the scan button text, and one
// entry per added row in three parallel vectors indexed by row. SetRowChecked uses at(), so a row
// index the dialog never added throws rather than writing past the end.
class RecordingCustomView final : public TCustomScanView {
 public:
  void SetTitle(const std::wstring& text) override { title = text; }
  void SetColumns(const std::wstring& area, int, const std::wstring& summary, int) override {
    columns = area + L"|" + summary;
  }
  void SetButtonTexts(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring& scan,
                      const std::wstring&) override {
    scanText = scan;
  }
  void AddRow(int, const std::wstring& name, const std::wstring& summary, bool checked) override {
    names.push_back(name);
    summaries.push_back(summary);
    checks.push_back(checked);
  }
  void SetRowChecked(std::size_t row, bool checked) override { checks.at(row) = checked; }
  void SetScanEnabled(bool enabled) override { scanEnabled = enabled; }
  void ShowInformation(const std::wstring& text) override { information.push_back(text); }
  void Close() override { ++closes; }

  std::wstring title, columns, scanText;
  std::vector<std::wstring> names, summaries;
  std::vector<bool> checks;
  bool scanEnabled = false;
  std::vector<std::wstring> information;
  int closes = 0;
};

TEST(CustomScan, ButtonsChecksAndTheScanButtonRule) {
  std::vector<TEntry> rows = MakeCategoryRows();
  // One checked row makes the Scan button start enabled. The Startup caption carries a count
  // suffix that the view's name for that row must not show.
  rows[_Fonts].Checked = true;
  rows[_Startup].Caption = L"Startup Program (3 issues were found.)";
  RecordingCustomView view;
  TFrmCustom dialog(view, rows);
  dialog.FormShow();
  EXPECT_EQ(view.columns, L"Area|Summary");
  EXPECT_EQ(view.scanText, L"Start Scan");
  ASSERT_EQ(view.names.size(), 20U);
  EXPECT_EQ(view.names[_Startup], L"Startup Program");
  EXPECT_TRUE(view.scanEnabled);
  dialog.btnnoneClick();
  EXPECT_FALSE(view.scanEnabled);
  EXPECT_EQ(view.checks, std::vector<bool>(20, false));
  dialog.KeyEnter();  // Enter does nothing while the button is disabled
  EXPECT_EQ(view.closes, 0);
  EXPECT_TRUE(view.information.empty());
  // Scan with nothing checked shows one message and neither closes nor copies, so rows[_Fonts]
  // keeps the state it had before the dialog opened.
  dialog.btnScanClick();
  EXPECT_EQ(view.information, std::vector<std::wstring>{L"You should to choose at lest a area to scan."});
  EXPECT_TRUE(rows[_Fonts].Checked);  // nothing copied yet
  // Per the expectations, btnreClick checks a preset in which _IEUrl and _EMPTY are off and
  // _ACTIVEX is on.
  dialog.btnreClick();
  EXPECT_FALSE(view.checks[_IEUrl]);
  EXPECT_FALSE(view.checks[_EMPTY]);
  EXPECT_TRUE(view.checks[_ACTIVEX]);
  // After all rows are checked and one is unchecked by a click, other rows remain checked, so Scan
  // stays enabled. Enter then confirms, closes once and copies every check back, leaving _ACTIVEX
  // false and _EMPTY true in the caller's vector.
  dialog.btnallClick();
  dialog.lvRowChecked(_ACTIVEX, false);
  EXPECT_TRUE(view.scanEnabled);
  dialog.KeyEnter();
  EXPECT_TRUE(dialog.Confirmed());
  EXPECT_EQ(view.closes, 1);
  EXPECT_FALSE(rows[_ACTIVEX].Checked);
  EXPECT_TRUE(rows[_EMPTY].Checked);
}

// Even after every row was checked in the view, Cancel closes once and leaves every caller row
// unchecked.
TEST(CustomScan, CancelChangesNothing) {
  std::vector<TEntry> rows = MakeCategoryRows();
  RecordingCustomView view;
  TFrmCustom dialog(view, rows);
  dialog.FormShow();
  dialog.btnallClick();
  dialog.btnCancelClick();
  EXPECT_FALSE(dialog.Confirmed());
  EXPECT_EQ(view.closes, 1);
  for (const TEntry& row : rows) EXPECT_FALSE(row.Checked);
}

// The page fixture loads the program's own Languages/English.ini.
using CustomScanSummaries = test::PageTest;

// Reads the program's real English.ini through the fixture. Each of the 20 summaries must be
// non-empty, fit on one line and differ from the others, and the _Fonts one must match exactly.
TEST_F(CustomScanSummaries, EveryAreaShowsItsOwnOneLineSummaryFromEnglishIni) {
  std::vector<TEntry> rows = MakeCategoryRows();
  RecordingCustomView view;
  TFrmCustom dialog(view, rows);
  dialog.FormShow();
  ASSERT_EQ(view.summaries.size(), 20U);
  for (std::size_t i = 0; i < view.summaries.size(); ++i) {
    const std::wstring& summary = view.summaries[i];
    EXPECT_FALSE(summary.empty()) << "no [Summary] text for " << i;
    EXPECT_EQ(summary.find_first_of(L"\r\n"), std::wstring::npos) << "area " << i;
  }
  EXPECT_EQ(std::set<std::wstring>(view.summaries.begin(), view.summaries.end()).size(), 20U)
      << "two areas share one summary";
  EXPECT_EQ(view.summaries[_Fonts], L"Font entries whose font files are missing");
}

}  // namespace
}  // namespace kelvara
