/*
 * Drives the registry cleaner page through its view interface and checks what it shows, checks and
 * writes. Some tests run real scans with btnDefaultClick or btnFullClick on the fixture machine;
 * with ThreadMode off these have finished when the click returns. Other tests feed hand-made
 * notifications through Started, Category, Found and Finished. Rows are addressed by their index
 * in the visible tree, so expanding a category or a finding shifts every row below it. Results are
 * read back from the recording view, the results model, the shared config file and the fixture's
 * process facility.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "RegCleanPageSupport.h"
#include "config/ConfigObject.h"
#include "config/LangLookup.h"
#include "config/MemIniFile.h"
#include "registry/RegFun.h"
#include "repair/RegCleanerExport.h"
#include "shell/LastCleanAdvice.h"
#include "shell/uCustomScan.h"
#include "sysutil/AdminFlag.h"

namespace kelvara {
namespace {

namespace fs = std::filesystem;
using test::PageTest;
using C = TRegCleanControl;

std::string ReadBytes(const fs::path& file) {
  // Reads the whole file as raw bytes, so byte-order marks and \r\n line ends are compared
  // exactly.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<int> CheckedOrdinals(const TFrmRegClean& page) {
  std::vector<int> ordinals;
  // Each checked category entry's scan type in CheckedEntries order, as int so it compares with
  // plain number lists.
  for (const TEntry* e : page.CheckedEntries()) ordinals.push_back(static_cast<int>(e->ScanID));
  return ordinals;
}

// The level-0 row of a category.
TRowView CategoryRow(const TFrmRegClean& page, TScanType type) {
  for (std::size_t i = 0; i < page.RowCount(); ++i) {
    // Row i of the view and row i of the results model are the same row, so the model's category
    // tells which scan type a level-0 view row stands for.
    const TRowView row = page.vtrcGetRow(i);
    if (row.level == 0 && page.Results().Category(page.Results().Rows()[i].category).ScanID == type) return row;
  }
  // Returns an empty row after recording the failure, so the test goes on and reports its other
  // mismatches.
  ADD_FAILURE() << "no row for category " << type;
  return {};
}

// Same search as CategoryRow, but it returns the index that tests need to expand, select or click
// rows relative to the category, and npos without a failure.
std::size_t RowIndexOf(const TFrmRegClean& page, TScanType type) {
  for (std::size_t i = 0; i < page.RowCount(); ++i) {
    const TVisibleRow& row = page.Results().Rows()[i];
    if (row.level == 0 && page.Results().Category(row.category).ScanID == type) return i;
  }
  return TRegCleanResults::npos;
}

TEST_F(PageTest, FirstShowChecksTheRecommendedRowsWhenNoneIsCheckedAndAdvisesACleanup) {
  const std::vector<int> recommended = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19};
  // With an empty config, and with one that only turns off Activex and Fonts, no category is
  // checked, and in both cases the recommended set is checked instead.
  for (const char* config : {"", "[Type]\r\nActivex=0\r\nFonts=0\r\n"}) {
    ResetConfigObject();
    WriteConfig(config);
    const auto page = NewPage();
    EXPECT_EQ(CheckedOrdinals(*page), recommended) << config;
    EXPECT_EQ(page->LastHintType(), thDefault);
    EXPECT_EQ(view_.panel, L"start");
    EXPECT_EQ(view_.advice.text, L"By now you haven't cleaned your registry. An instant cleanup is suggested!");
    EXPECT_EQ(view_.Text(C::btnScan), L"Start Scan");
    EXPECT_FALSE(view_.Enabled(C::btnall));
    // When shown unthreaded, the page registers itself as the config's parent window handle; the
    // threaded test expects the queue there instead.
    EXPECT_EQ(config_.ParWinHandle, page.get());
  }
  // Once any category is checked in the config, exactly those are checked and no recommended ones
  // are added, here the two ordinals 6 and 15.
  ResetConfigObject();
  WriteConfig("[Type]\r\nFonts=1\r\nEmptyKey=1\r\n");
  EXPECT_EQ(CheckedOrdinals(*NewPage()), (std::vector<int>{6, 15}));
}

TEST_F(PageTest, LastCleanAdviceBandsByRoundedDays) {
  // The half-day fraction in now lets the cases below test rounding of fractional days.
  const TDateTime now = 45000.5;
  const struct {
    double daysAgo;
    TColor color;
    TStatusIcon icon;
    std::wstring second;
  } cases[] = {
      {7 + 11.0 / 24, kColorGreen, TStatusIcon::Done,
       L"Keepping your registry clean is a good habit, this habit make your PC run faster and more stable."},
      {7 + 13.0 / 24, kColorOrange, TStatusIcon::Information,
       L"There were 8 days passed since the last time, immediate to scan your registry is recommended."},
      {29.4, kColorOrange, TStatusIcon::Information,
       L"There were 29 days passed since the last time, immediate to scan your registry is recommended."},
      {30, kColorRed, TStatusIcon::Warning,
       L"There were 30 days passed since the last time, immediate to scan your registry is recommended."},
  };
  // 7 days 11 hours rounds to 7 and stays green, while 7 days 13 hours rounds to 8 and turns
  // orange. 29.4 rounds to 29 and is still orange, and 30 is the first red day count.
  for (const auto& c : cases) {
    const TLastCleanAdvice advice = LastCleanAdvice(now - c.daysAgo, now);
    EXPECT_EQ(advice.second, c.second) << c.daysAgo;
    EXPECT_EQ(advice.color, c.color) << c.daysAgo;
    EXPECT_EQ(advice.icon, c.icon) << c.daysAgo;
  }
  EXPECT_EQ(DaysSince(10.0, 12.5), 2);  // an exact half rounds to the even day
  // 13.5 minus 10 is 3.5, which rounds up to the even 4, so rounding is to even rather than
  // truncation.
  EXPECT_EQ(DaysSince(10.0, 13.5), 4);
  // 3 March 2023; the time is left out at midnight.
  EXPECT_EQ(LastCleanDateText(44988.0), L"2023-03-03");
  // A fraction of 0.75 is 18:00, so the time is added after the date.
  EXPECT_EQ(LastCleanDateText(44988.75), L"2023-03-03 18:00:00");
  EXPECT_EQ(LastCleanAdvice(44988.75, 44989.0).first,
            L"The last time you cleaned your registry was at: 2023-03-03 18:00:00");
}

TEST_F(PageTest, ScanAgainShowsTheNeverCleanedAdviceUntilACleanIsRecorded) {
  const auto page = NewPage();
  // A real scan switches to the work panel; rescan goes back to the start panel and works out the
  // advice again from the config.
  page->btnDefaultClick();
  EXPECT_EQ(view_.panel, L"work");
  page->btnrescanClick();
  EXPECT_EQ(view_.panel, L"start");
  EXPECT_EQ(page->LastHintType(), thDefault);
  EXPECT_EQ(view_.advice.text, L"By now you haven't cleaned your registry. An instant cleanup is suggested!");
  // A last-clean time 40 days back makes the next rescan show dated advice: hint type thNone and
  // red, since 40 is past 30.
  ConfigObject(config_.ConfigFile).WriteFloatDate(L"Clean", L"LastTime", Now() - 40);
  page->btnrescanClick();
  EXPECT_EQ(page->LastHintType(), thNone);
  EXPECT_EQ(view_.advice.color, kColorRed);
}

TEST_F(PageTest, SafeScanShowsCountsCaptionsIconsAndTheResultStatus) {
  // On this machine the safe level reports only the two dangling startup values; the unsafe file
  // type is left out, and Fonts comes out clean.
  WriteConfig("[Type]\r\nStartupProgram=1\r\nFileTypes=1\r\nFonts=1\r\n");
  const auto page = NewPage();
  page->btnDefaultClick();
  EXPECT_EQ(config_.ScanLevel, slSafe);
  const TRegCleanResults& results = page->Results();
  ASSERT_EQ(results.FindingCount(), 2U);  // the unsafe file type is not reported at the safe level
  // Safe findings arrive checked.
  for (std::size_t i = 0; i < results.FindingCount(); ++i) EXPECT_TRUE(results.Finding(i).Checked);
  EXPECT_EQ(page->ScanCount().SafeItems, 2);
  // A category with findings shows an orange count and no status icon, and its image index is its
  // scan type plus one.
  const TRowView startup = CategoryRow(*page, _Startup);
  EXPECT_EQ(startup.text, L"Startup Program");
  EXPECT_EQ(startup.countText, L" (2 issues were found.)");
  EXPECT_EQ(startup.countColor, kColorOrange);
  EXPECT_EQ(startup.statusImage, -1);
  EXPECT_EQ(startup.check, TCheckState::Checked);
  EXPECT_EQ(startup.image, static_cast<int>(_Startup) + 1);
  // A clean category gets the clean status icon and no check box.
  const TRowView fonts = CategoryRow(*page, _Fonts);
  EXPECT_EQ(fonts.statusImage, kStatusClean);
  EXPECT_EQ(fonts.check, TCheckState::None);
  EXPECT_EQ(fonts.countText, L"");
  EXPECT_EQ(view_.status.text, L"A total of 2 problems were found in this time, 0 were unsafe entries.");
  EXPECT_EQ(view_.info, L"We suggest you to click \"Start Cleaning\" to fix these problems immediately.");
  EXPECT_EQ(page->LastHintType(), thScan);
  EXPECT_FALSE(view_.progressVisible);
  EXPECT_FALSE(view_.busy);
  EXPECT_FALSE(view_.timers[TPageTimer::Animation]);
  EXPECT_TRUE(view_.Visible(C::btnrescan));
  EXPECT_TRUE(view_.Enabled(C::btnall));
  EXPECT_TRUE(view_.Visible(C::btnScan));
  EXPECT_FALSE(view_.Visible(C::btncancel));
  EXPECT_EQ(view_.Text(C::btnScan), L"Start Clean");
  // The finding rows below the expanded category, and the reason below a finding.
  const std::size_t row = RowIndexOf(*page, _Startup);
  // Expanding the category puts its findings at the rows directly below it.
  page->vtrcExpand(row, true);
  // A finding's text starts with the value's data, followed by the full location with the value
  // name and a separator.
  const TRowView finding = page->vtrcGetRow(row + 1);
  EXPECT_EQ(finding.level, 1);
  EXPECT_EQ(finding.image, kImageSafeFinding);
  EXPECT_EQ(finding.text.find(L"\"C:\\Program Files\\OldApp\\updater.exe\" /background HKEY_LOCAL_MACHINE"), 0U)
      << finding.text;
  EXPECT_NE(finding.text.find(L" HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\OldUpdater |"),
            std::wstring::npos)
      << finding.text;
  // Expanding a finding shows its reason row, which is bold green for this safe finding.
  page->vtrcExpand(row + 1, true);
  const TRowView reason = page->vtrcGetRow(row + 2);
  EXPECT_EQ(reason.level, 2);
  EXPECT_TRUE(reason.bold);
  EXPECT_EQ(reason.textColor, kColorGreen);
}

TEST_F(PageTest, CategoriesSkippedWithoutAdministratorRightsShowNoCleanIcon) {
  SetIsAdmin(false);
  WriteConfig("[Type]\r\nFonts=1\r\nMRULists=1\r\n");
  const auto page = NewPage();
  page->btnDefaultClick();
  // The admin flag is restored right after the scan; the page has already recorded which
  // categories it skipped.
  SetIsAdmin(true);
  EXPECT_EQ(CategoryRow(*page, _Fonts).statusImage, -1);
  EXPECT_FALSE(page->TypeEntries()[_Fonts].Scanned);
  EXPECT_EQ(CategoryRow(*page, _MRU).statusImage, kStatusClean);
  // Skipped categories do not spoil the no-problems result, and with nothing to clean the button
  // still offers a scan.
  EXPECT_EQ(view_.status.text, L"Congratulations, no problems found!");
  EXPECT_EQ(view_.status.color, kColorGreen);
  EXPECT_EQ(view_.Text(C::btnScan), L"Start Scan");
}

TEST_F(PageTest, DeepScanLeavesUnsafeFindingsUncheckedAndCleaningNoneDoesNothing) {
  WriteConfig("[Type]\r\nFileTypes=1\r\n");
  const auto page = NewPage();
  page->btnFullClick();
  EXPECT_EQ(config_.ScanLevel, slDeep);
  // A deep scan reports the unsafe file type but leaves it unchecked.
  ASSERT_FALSE(page->Results().Empty());
  EXPECT_EQ(page->Results().CheckedCount(), 0U);
  EXPECT_EQ(CategoryRow(*page, _FileType).check, TCheckState::Unchecked);
  // The button is in clean mode because findings exist, even though none of them is checked.
  ASSERT_TRUE(page->ScanButtonCleans());
  page->btnScanClick();
  // With nothing checked, no cleaner is created and the registry key stays in place.
  EXPECT_EQ(Cleaner(), nullptr);
  EXPECT_TRUE(RegKeyExists(platform::kHkeyLocalMachine, L"SOFTWARE\\Classes\\OldGame.Save\\shell\\open\\command"));
}

TEST_F(PageTest, SelectionButtonsAndCategoryBoxesFollowTheirRules) {
  const auto page = NewPage();
  // Startup gets one safe finding (A) and one unsafe finding (B), and MRU gets one unsafe finding
  // (C), so only A starts checked.
  Started(*page);
  Category(*page, _Startup);
  Found(*page, _Startup, L"Run", L"A", true);
  Found(*page, _Startup, L"Run", L"B", false);
  Category(*page, _MRU);
  Found(*page, _MRU, L"Mru", L"C", false);
  Finished(*page);
  const TRegCleanResults& r = page->Results();
  const std::size_t startup = r.RowOf(_Startup);
  EXPECT_EQ(r.CategoryState(startup), TCheckState::Mixed);
  EXPECT_EQ(CategoryRow(*page, _MRU).check, TCheckState::Unchecked);
  page->btnallClick();
  EXPECT_EQ(r.CheckedCount(), 3U);
  EXPECT_EQ(r.CategoryState(startup), TCheckState::Checked);
  page->btnnoneClick();
  EXPECT_EQ(r.CheckedCount(), 0U);
  // Unchecking everything keeps the button in clean mode, because findings remain.
  EXPECT_EQ(view_.Text(C::btnScan), L"Start Clean");
  // Recommended selection checks only the safe finding again, here A.
  page->pmRecClick();
  EXPECT_EQ(r.CheckedCount(), 1U);
  EXPECT_EQ(r.CategoryState(startup), TCheckState::Mixed);
  // A click on a mixed or unchecked category box checks all its findings;
  // on a checked one it unchecks them.
  const std::size_t row = RowIndexOf(*page, _Startup);
  page->vtrcCheckClick(row);
  EXPECT_EQ(r.CategoryState(startup), TCheckState::Checked);
  page->vtrcCheckClick(row);
  EXPECT_EQ(r.CategoryState(startup), TCheckState::Unchecked);
  // A finding's box.
  page->vtrcExpand(row, true);
  // After the category box cleared both findings, row+1 is A and row+2 is B; checking B alone
  // makes the category mixed again.
  page->vtrcCheckClick(row + 2);
  EXPECT_TRUE(r.Finding(1).Checked);
  EXPECT_EQ(r.CategoryState(startup), TCheckState::Mixed);
}

TEST_F(PageTest, IgnoreAddsEachLocationOnceAndRemovesTheFindings) {
  config_.ExList = {L"hkey_current_user\\Run\\Held"};
  const auto page = NewPage();
  Started(*page);
  Category(*page, _Startup);
  Found(*page, _Startup, L"Software\\Foo\\", L"", true);
  Found(*page, _Startup, L"Software\\Bar", L"(Default)", true);
  Found(*page, _Startup, L"Run", L"Held", true);
  Found(*page, _Startup, L"Run", L"Kept", true);
  Finished(*page);
  const std::size_t row = RowIndexOf(*page, _Startup);
  page->vtrcExpand(row, true);
  // Rows: category, Foo, Bar, Held, Kept. One finding row, and a reason row
  // standing for its finding.
  EXPECT_FALSE(page->vtrcPopupState().ignore);
  // Rows after expansion are category, Foo, Bar, Held and Kept. Selecting Foo, then Bar's reason
  // row once Bar is expanded, selects two findings, one of them through its reason row.
  page->vtrcSelect(row + 1, true);
  page->vtrcExpand(row + 2, true);
  page->vtrcSelect(row + 3, true);  // the reason row of Bar
  EXPECT_TRUE(page->vtrcPopupState().ignore);
  // Foo's trailing backslash and empty value, and Bar's (Default) value, each give just the key
  // path with the full hive name as the entry.
  page->pmIgnoreClick();
  page->vtrcSelect(row + 1, true);  // Held
  page->pmIgnoreClick();
  // Held was already listed in lower case, so ignoring it removes the finding but adds no second
  // entry; matching ignores letter case.
  EXPECT_EQ(config_.ExList,
            (std::vector<std::wstring>{L"hkey_current_user\\Run\\Held", L"HKEY_CURRENT_USER\\Software\\Foo",
                                       L"HKEY_CURRENT_USER\\Software\\Bar"}));
  ASSERT_EQ(page->Results().FindingCount(), 1U);
  EXPECT_EQ(page->Results().Finding(0).RegData.value, L"Kept");
  EXPECT_EQ(CategoryRow(*page, _Startup).countText, L" (1 issues were found.)");
  EXPECT_EQ(view_.status.text, L"A total of 1 problems were found in this time, 0 were unsafe entries.");
  // After the last finding is ignored, the scan button scans again.
  page->vtrcSelect(row + 1, true);
  page->pmIgnoreClick();
  EXPECT_TRUE(page->Results().Empty());
  EXPECT_EQ(view_.Text(C::btnScan), L"Start Scan");
  EXPECT_FALSE(page->ScanButtonCleans());
  EXPECT_FALSE(view_.Enabled(C::btnall));
  EXPECT_EQ(view_.status.text, L"Congratulations, no problems found!");
}

TEST_F(PageTest, CancellingDuringTheThirdOfFiveCategoriesMarksItAndTheRestCancelled) {
  WriteConfig("[Type]\r\nActivex=1\r\nSoftwareSection=1\r\nApplicationPaths=1\r\nFileTypes=1\r\nHelpFiles=1\r\n");
  const auto page = NewPage();
  page->btnDefaultClick();  // a real scan fills the rows; then a cancelled one arrives
  // The hand-fed events that follow stand for a second scan, which arrives after the real one has
  // filled the rows.
  Started(*page);
  EXPECT_TRUE(view_.busy);
  EXPECT_TRUE(view_.Visible(C::btncancel));
  EXPECT_TRUE(view_.Enabled(C::btncancel));
  EXPECT_FALSE(view_.Visible(C::btnScan));
  EXPECT_FALSE(view_.Enabled(C::btnall));
  Category(*page, _ACTIVEX, 40);
  EXPECT_EQ(view_.progressMax, 40);
  Found(*page, _ACTIVEX, L"Clsid", L"", true);
  // Two animation ticks move the running category's status image to 2.
  page->tmrAnimationTimer();
  page->tmrAnimationTimer();
  EXPECT_EQ(CategoryRow(*page, _ACTIVEX).statusImage, 2);
  // Starting a category ends the one before it: ActiveX keeps its finding, SoftWare closes clean,
  // and AppPath is still running when the abort arrives.
  Category(*page, _SoftWare);
  Category(*page, _AppPath);
  Finished(*page, SAborted);
  EXPECT_TRUE(page->Aborted());
  EXPECT_EQ(CategoryRow(*page, _ACTIVEX).statusImage, -1);  // finished, with its count
  EXPECT_EQ(CategoryRow(*page, _ACTIVEX).countText, L" (1 issues were found.)");
  EXPECT_EQ(CategoryRow(*page, _SoftWare).statusImage, kStatusClean);
  // The running category and the two that never started are all marked cancelled.
  for (const TScanType t : {_AppPath, _FileType, _HelpFiles}) {
    EXPECT_EQ(CategoryRow(*page, t).statusImage, kStatusCancelled) << t;
  }
  EXPECT_EQ(view_.status.text, L"The scan has been canceled!");
  // The info line counts the one finding made before the abort.
  EXPECT_EQ(view_.info, L"1 problems found, to scan again is recommended to find more problems.");
}

TEST_F(PageTest, ExportWritesEveryFindingInTreeOrderAnsiOrUtf16) {
  const auto page = NewPage();
  Started(*page);
  Category(*page, _MRU);
  Found(*page, _MRU, L"Mru", L"M", false, L"m.txt");
  Category(*page, _Startup);
  Found(*page, _Startup, L"Run\\", L"S", true, L"s.exe");
  Finished(*page);
  // The chosen path has no extension, and the page appends .txt to it.
  const fs::path file = machine_.DataFolder() / "report";
  view_.exportAnswer = file.wstring();
  view_.yes = true;
  page->pmExportClick();
  EXPECT_EQ(view_.proposedExport, L"KLV_Report.txt");
  const fs::path written = machine_.DataFolder() / "report.txt";
  EXPECT_EQ(ReadBytes(written),
            "HKEY_CURRENT_USER\\Mru\\M m.txt : Missing file\r\nHKEY_CURRENT_USER\\Run\\S s.exe : Missing file\r\n");
  ASSERT_EQ(view_.questions.size(), 1U);
  EXPECT_EQ(view_.questions[0],
            L"The current entries has been exported to " + written.wstring() + L", do you want to open the file now?");
  // Answering yes opens the written file once, through the shell's open verb.
  const auto calls = machine_.Facilities().process->ShellCalls();
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].verb, L"open");
  EXPECT_EQ(calls[0].file, written.wstring());
  // A name the ANSI code page cannot hold makes the file UTF-16.
  Found(*page, _MRU, L"Mru", L"\u4e2d", false);
  view_.exportAnswer = (machine_.DataFolder() / "wide.txt").wstring();
  view_.yes = false;
  page->pmExportClick();
  const std::string wide = ReadBytes(machine_.DataFolder() / "wide.txt");
  ASSERT_GE(wide.size(), 2U);
  EXPECT_EQ(wide.substr(0, 2), "\xFF\xFE");
  // Answering no opens nothing, so the shell call count stays at one.
  EXPECT_EQ(machine_.Facilities().process->ShellCalls().size(), 1U);
}

TEST_F(PageTest, GoToOpensTheFirstSelectedFindingInTheRegistryEditor) {
  const auto page = NewPage();
  Started(*page);
  Category(*page, _Startup);
  Found(*page, _Startup, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"OldChat", true);
  Finished(*page);
  // Row 0 is the category, so Go does nothing.
  page->vtrcSelect(0, true);
  page->pmGoClick();  // a category row: nothing
  EXPECT_TRUE(machine_.Facilities().process->EditorJumps().empty());
  page->vtrcExpand(0, true);
  page->vtrcClearSelection();
  page->vtrcSelect(1, true);
  EXPECT_TRUE(page->vtrcPopupState().go);
  // A double-click runs the same jump to the first selected finding as Go, using the full key path
  // and the value name.
  page->vtrcDblClick();
  const auto jumps = machine_.Facilities().process->EditorJumps();
  ASSERT_EQ(jumps.size(), 1U);
  EXPECT_EQ(jumps[0].first, L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(jumps[0].second, L"OldChat");
}

TEST_F(PageTest, CleanWritesTheBackupRecordsItAndHidesFailedLocationsForTheRun) {
  WriteConfig("[Type]\r\nStartupProgram=1\r\n");
  const auto page = NewPage();
  page->btnDefaultClick();
  // Both dangling startup values are found, one under each hive.
  ASSERT_EQ(page->Results().FindingCount(), 2U);
  // The user's run key refuses removal now.
  ASSERT_EQ(machine_.Store().SetWritesRefused(platform::kHkeyCurrentUser,
                                              L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", true),
            0);
  // Every status text is collected. While the view is busy, the callback also tries to uncheck
  // everything, select a row and ignore it, then checks that the page refused all of that and
  // refuses to close.
  std::vector<std::wstring> phases;
  view_.onStatus = [&] {
    phases.push_back(view_.status.text);
    if (!view_.busy) return;
    // Busy: selections and ignore change nothing while the cleaner reads the records.
    page->btnnoneClick();
    page->vtrcSelect(0, true);
    page->pmIgnoreClick();
    EXPECT_EQ(page->Results().CheckedCount(), 2U);
    EXPECT_FALSE(page->FormCloseQuery());
    EXPECT_TRUE(view_.Visible(C::btncancel));
    EXPECT_FALSE(view_.Enabled(C::btncancel));
    EXPECT_FALSE(view_.Enabled(C::btnall));
  };
  // The last-clean time stored later must be no earlier than this, less a tolerance of 1e-6 days.
  const TDateTime before = Now();
  page->btnScanClick();
  view_.onStatus = nullptr;
  // Three status changes: the backup message, an empty text, then completion.
  EXPECT_EQ(phases, (std::vector<std::wstring>{L"Create backup file..", L"", L"Cleanup is completed!"}));
  EXPECT_EQ(page->LastHintType(), thClean);
  EXPECT_EQ(view_.status.color, kColorGreen);
  // Both findings leave the list; the refused value counts as failed and is remembered by its
  // location.
  EXPECT_EQ(view_.info, L"2 problems found, 1 problems have been solved. Failed to remove 1 problems.");
  EXPECT_TRUE(page->Results().Empty());
  EXPECT_EQ(
      page->FailedLocations(),
      (std::vector<std::wstring>{L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\OldChat"}));
  EXPECT_EQ(view_.Text(C::btnScan), L"Start Scan");
  EXPECT_TRUE(view_.Visible(C::btnrescan));
  EXPECT_TRUE(view_.checkable);
  TMemIniFile& ini = ConfigObject(config_.ConfigFile);
  const std::vector<std::wstring> backups = ini.ReadSection(L"RestoreData");
  ASSERT_EQ(backups.size(), 1U);
  // The backup is recorded under its name with the value 2, matching the two checked findings, and
  // its .reg file lies in the backup folder.
  EXPECT_EQ(ini.ReadInteger(L"RestoreData", backups[0], -1), 2);
  EXPECT_TRUE(fs::exists(fs::path(config_.BackupDir) / (backups[0] + L".reg")));
  EXPECT_GE(ini.ReadFloatDate(L"Clean", L"LastTime", 0), before - 1e-6);
  // The failed location is not reported again in this program run.
  page->btnDefaultClick();
  // The HKLM value was removed and the refused HKCU one is held back, so the rescan finds nothing.
  EXPECT_TRUE(page->Results().Empty());
  EXPECT_EQ(view_.status.text, L"Congratulations, no problems found!");
}

TEST_F(PageTest, ACleanWithoutBackupRecordsNoBackup) {
  // An earlier backup record is planted to show that a clean without a backup leaves it untouched.
  ConfigObject(config_.ConfigFile).WriteInteger(L"RestoreData", L"older backup", 7);
  config_.ClearCreateRestore = false;
  WriteConfig("[Type]\r\nStartupProgram=1\r\n");
  const auto page = NewPage();
  page->btnDefaultClick();
  page->btnScanClick();
  EXPECT_EQ(view_.status.text, L"Cleanup is completed!");
  TMemIniFile& ini = ConfigObject(config_.ConfigFile);
  EXPECT_EQ(ini.ReadSection(L"RestoreData"), std::vector<std::wstring>{L"older backup"});
  EXPECT_EQ(ini.ReadInteger(L"RestoreData", L"older backup", 0), 7);
}

TEST_F(PageTest, AFailedBackupKeepsTheFindingsAndRecordsNothing) {
  WriteConfig("[Type]\r\nStartupProgram=1\r\n");
  // A file where the backup folder should be.
  std::ofstream(machine_.DataFolder() / "Backup") << "x";
  const auto page = NewPage();
  page->btnDefaultClick();
  ASSERT_EQ(page->Results().FindingCount(), 2U);
  // The backup cannot be created, so cleaning stops before it removes anything.
  page->btnScanClick();
  EXPECT_EQ(page->Results().FindingCount(), 2U);
  EXPECT_EQ(page->Results().CheckedCount(), 2U);
  EXPECT_EQ(view_.status.icon, TStatusIcon::Error);
  // The error status names the backup folder that could not be used.
  EXPECT_NE(view_.status.text.find(config_.BackupDir), std::wstring::npos) << view_.status.text;
  EXPECT_EQ(view_.status.text.find(L"Nothing was removed"), 0U) << view_.status.text;
  EXPECT_TRUE(page->FailedLocations().empty());
  TMemIniFile& ini = ConfigObject(config_.ConfigFile);
  EXPECT_FALSE(ini.SectionExists(L"RestoreData"));
  EXPECT_FALSE(ini.ValueExists(L"Clean", L"LastTime"));
  // The button still offers to clean, and the registry value is still there.
  EXPECT_EQ(view_.Text(C::btnScan), L"Start Clean");
  EXPECT_TRUE(
      RegValueExists(platform::kHkeyCurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"OldChat"));
}

TEST_F(PageTest, LanguageChangeRebuildsTheTextsOfEachState) {
  WriteConfig("[Type]\r\nStartupProgram=1\r\n");
  const auto page = NewPage();
  // A test language with its own texts for the advice, the statuses, the counts and the buttons.
  UseTestLanguage(
      L"AdviseClean=T-advise\r\nNoError=T-none\r\nCleanDone=T-done\r\nLogAll=T %d/%d\r\n"
      L"7After=T-bad %s\r\nFindError=T-found %d %d\r\nStartScan=T-scan\r\nStartClean=T-clean\r\n");
  // LangChange rebuilds the never-cleaned advice and the button text in the new language.
  page->LangChange();
  EXPECT_EQ(view_.adviceFirst, L"T-advise");  // never cleaned
  EXPECT_EQ(view_.Text(C::btnScan), L"T-scan");
  page->btnDefaultClick();
  // FindError's two numbers are the total found and the unsafe count, here 2 and 0.
  EXPECT_EQ(view_.status.text, L"T-found 2 0");
  EXPECT_EQ(view_.Text(C::btnScan), L"T-clean");
  LoadLanguageFile((program_ / "Languages" / "English.ini").wstring());
  page->LangChange();
  // Switching back to English rebuilds the scan status from the stored counts.
  EXPECT_EQ(view_.status.text, L"A total of 2 problems were found in this time, 0 were unsafe entries.");
  page->btnScanClick();
  // After a clean, LangChange rebuilds the completion status and the found/solved info from the
  // new file's CleanDone and LogAll.
  UseTestLanguage(L"CleanDone=T-done\r\nLogAll=T %d/%d\r\n");
  page->LangChange();
  EXPECT_EQ(view_.status.text, L"T-done");
  // LogAll gets 2 found and 2 solved, since nothing was refused in this clean.
  EXPECT_EQ(view_.info, L"T 2/2");
  // A dated advice; a translation that does not fit its number falls back to English.
  UseTestLanguage(L"7After=T-bad %s\r\n");
  ConfigObject(config_.ConfigFile).WriteFloatDate(L"Clean", L"LastTime", Now() - 12);
  page->btnrescanClick();
  page->LangChange();
  EXPECT_EQ(page->LastHintType(), thNone);
  // 12 days falls in the orange count, and the English wording stands in for the mismatched
  // translation.
  EXPECT_EQ(view_.advice.text,
            L"There were 12 days passed since the last time, immediate to scan your registry is recommended.");
}

TEST_F(PageTest, CustomScanWritesTheChoiceAndScansSafelyOnlyWhenConfirmed) {
  const auto page = NewPage();
  // A custom scan dialog that is cancelled changes nothing: the page stays on the start panel and
  // no Type section is written.
  view_.customScan = [](std::vector<TEntry>&) { return false; };
  page->btnCustomScanClick();
  EXPECT_EQ(view_.panel, L"start");
  EXPECT_FALSE(ConfigObject(config_.ConfigFile).SectionExists(L"Type"));
  view_.customScan = [](std::vector<TEntry>& rows) {
    for (TEntry& row : rows) row.Checked = row.ScanID == _Startup;
    return true;
  };
  // A confirmed custom scan always runs at the safe level, even when the deep level was set
  // before.
  config_.ScanLevel = slDeep;
  page->btnCustomScanClick();
  EXPECT_EQ(config_.ScanLevel, slSafe);
  EXPECT_EQ(CheckedOrdinals(*page), std::vector<int>{_Startup});
  EXPECT_EQ(page->Results().FindingCount(), 2U);
  TMemIniFile& ini = ConfigObject(config_.ConfigFile);
  // All 20 categories are written, the ones not chosen as false.
  EXPECT_EQ(ini.ReadSection(L"Type").size(), 20U);
  EXPECT_TRUE(ini.ReadBool(L"Type", L"StartupProgram", false));
  EXPECT_FALSE(ini.ReadBool(L"Type", L"Fonts", true));
  // SaveAllChanges empties the page's list of category entries.
  page->SaveAllChanges();
  EXPECT_TRUE(page->TypeEntries().empty());
}

TEST_F(PageTest, ClosingStopsAScanFirstAndAsksAgainWhenItEnded) {
  const auto page = NewPage();
  EXPECT_TRUE(page->FormCloseQuery());
  Started(*page);
  // While a scan runs, closing is refused and left pending.
  EXPECT_FALSE(page->FormCloseQuery());
  EXPECT_EQ(view_.closeRequests, 0);
  Finished(*page, SAborted);
  // When the scan ends, the pending close is requested once, and the next query allows it.
  EXPECT_EQ(view_.closeRequests, 1);
  EXPECT_TRUE(page->FormCloseQuery());
}

// The page behind the queue the window thread drains: a threaded scan gives
// the same findings, in the same order, as the unthreaded one.
TEST_F(PageTest, AThreadedScanThroughTheQueueGivesTheSameResults) {
  // A deep scan of startup entries and file types, which gives three findings to compare.
  WriteConfig("[Type]\r\nStartupProgram=1\r\nFileTypes=1\r\n");
  std::vector<std::wstring> direct;
  {
    const auto page = NewPage();
    page->btnFullClick();
    for (std::size_t i = 0; i < page->Results().FindingCount(); ++i) {
      direct.push_back(page->Results().Finding(i).RegData.key + L"|" + page->Results().Finding(i).RegData.value);
    }
  }
  ASSERT_EQ(direct.size(), 3U);
  // The engines from the direct run are freed before the page is rebuilt in thread mode.
  FreeEngines();
  std::mutex lock;
  std::condition_variable woken;
  int wakeUps = 0;
  // The queue's wake callback counts wake-ups under the lock and notifies the waiting loop below.
  TEngineEventQueue queue([&] {
    const std::lock_guard guard(lock);
    ++wakeUps;
    woken.notify_all();
  });
  config_.ThreadMode = true;
  TFrmRegClean page(view_, config_, &queue);
  page.InitSettings();
  // In thread mode the config's parent handle is the queue, not the page.
  EXPECT_EQ(config_.ParWinHandle, &queue);
  page.btnFullClick();
  // Up to 6000 rounds of at most 10 ms each, about a minute in all. Each round waits for a
  // wake-up, then delivers the queued events to the page on this thread, until the scan-result
  // hint appears.
  for (int round = 0; round < 6000 && page.LastHintType() != thScan; ++round) {
    {
      std::unique_lock guard(lock);
      // The wait also ends after 10 ms, so a missed wake-up only delays delivery until the next
      // round.
      woken.wait_for(guard, std::chrono::milliseconds(10), [&] { return wakeUps > 0; });
      wakeUps = 0;
    }
    queue.Deliver(page);
  }
  ASSERT_EQ(page.LastHintType(), thScan);
  std::vector<std::wstring> threaded;
  for (std::size_t i = 0; i < page.Results().FindingCount(); ++i) {
    threaded.push_back(page.Results().Finding(i).RegData.key + L"|" + page.Results().Finding(i).RegData.value);
  }
  // The same keys and values, in the same order, as the unthreaded run.
  EXPECT_EQ(threaded, direct);
  EXPECT_FALSE(view_.busy);
}

}  // namespace
}  // namespace kelvara
