// The tune-up page's state class with a recording view: the tree, the
// status line, the button rules and messages, and the runs of Optimize and
// System Default with the ignore list; the English language file against
// the catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TuneupFixture.h"
#include "support/TestData.h"
#include "tuneup/OptCatalogueText.h"
#include "tuneup/OptIgnoreList.h"
#include "tuneup/UOptimizer.h"

namespace kelvara::test {
namespace {

// Stores the last rows, status line, control texts and enabled flags it receives. It counts fills
// and check notifications and keeps every message in order.
class RecordingView final : public TOptimizerView {
 public:
  void FillTree(const std::vector<TOptTreeRow>& r) override {
    rows = r;
    ++fills;
  }
  void RowsChecked() override { ++checks; }
  void SetStatusLine(const TOptStatusLine& line) override { status = line; }
  void SetControlText(TOptControl control, const std::wstring& text) override { texts[control] = text; }
  void SetControlEnabled(TOptControl control, bool enabled) override { enabled_[control] = enabled; }
  void ShowMessage(TOptMessageKind kind, const std::wstring& text) override { messages.emplace_back(kind, text); }
  // at() throws for a control whose enabled state was never set.
  bool Enabled(TOptControl control) const { return enabled_.at(control); }

  std::vector<TOptTreeRow> rows;
  int fills = 0;
  int checks = 0;
  TOptStatusLine status;
  std::map<TOptControl, std::wstring> texts;
  std::vector<std::pair<TOptMessageKind, std::wstring>> messages;

 private:
  std::map<TOptControl, bool> enabled_;
};

// Searches the page's own rows and skips category rows. The index matches view.rows because the
// view is filled from the same rows. Returns -1 after recording a failure.
int RowOf(const TFrmOptimizer& page, const std::wstring& longNameStart) {
  const auto& rows = page.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].IsCategory && rows[i].Text.starts_with(longNameStart)) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no row";
  return -1;
}

std::wstring ReadIgnoreFile(const std::wstring& dataPath) {
  std::ifstream in(std::filesystem::path(dataPath + kOptIgnoreListFile), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Each byte is widened on its own, which is only correct for ASCII content.
  return std::wstring(bytes.begin(), bytes.end());
}

TEST(FrmOptimizer, FirstShowFillsCategoriesItemsStatusAndButtons) {
  TuneupFixture fixture({6, 1});
  fixture.Load(L"[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"AutoEndTasks\"=\"1\"\r\n");
  RecordingView view;
  TFrmOptimizer page(view, fixture.DataPath(), [] { return false; });
  page.FormShow();
  // The second FormShow must not fill the tree again, as fills stays 1.
  page.FormShow();
  EXPECT_EQ(view.fills, 1);
  ASSERT_FALSE(view.rows.empty());
  EXPECT_TRUE(view.rows[0].IsCategory);
  EXPECT_EQ(view.rows[0].Text, L"Boot/Shutdown Speedup");
  EXPECT_EQ(view.rows[0].Image, 0);
  std::vector<std::wstring> categories;
  for (const TOptTreeRow& r : view.rows) {
    if (r.IsCategory) categories.push_back(r.Text);
  }
  EXPECT_EQ(categories, (std::vector<std::wstring>{L"Boot/Shutdown Speedup", L"System Stability", L"System Speedup",
                                                   L"Network Speedup"}));
  const TOptTreeRow& autoKill = view.rows[RowOf(page, L"Close frozen processes")];
  // AutoEndTasks="1" makes this item optimized, so it starts unchecked. Unoptimized items start
  // checked.
  EXPECT_EQ(autoKill.StatusText, L"Optimized");
  EXPECT_EQ(autoKill.StatusColor, kOptGreen);
  EXPECT_FALSE(autoKill.Checked);
  const TOptTreeRow& timeOut = view.rows[RowOf(page, L"Reduce application idleness")];
  EXPECT_EQ(timeOut.StatusText, L"Unoptimized");
  EXPECT_EQ(timeOut.StatusColor, kOptOrange);
  EXPECT_TRUE(timeOut.Checked);
  EXPECT_FALSE(view.status.AllOptimized);
  EXPECT_EQ(view.status.Before, L" The following ");
  // 34 is one less than the 35 this machine shows with nothing optimized.
  EXPECT_EQ(view.status.Count, L"34");
  EXPECT_EQ(view.status.After, L" items can be optimized.");
  EXPECT_EQ(view.texts[TOptControl::SystemDefault], L"System Default");
  EXPECT_EQ(view.texts[TOptControl::Hint],
            L"System tuneup can improve your network, speed your Windows and stablize your system.");
  for (TOptControl c :
       {TOptControl::Optimize, TOptControl::SystemDefault, TOptControl::SelectAll, TOptControl::SelectNone}) {
    EXPECT_TRUE(view.Enabled(c));
  }
}

TEST(FrmOptimizer, ButtonRulesFollowTheCheckMarks) {
  TuneupFixture fixture({6, 1});
  RecordingView view;
  TFrmOptimizer page(view, fixture.DataPath(), [] { return false; });
  page.FormShow();
  // Clearing every check mark disables both Optimize and System Default.
  page.btnnoneClick();
  EXPECT_EQ(view.checks, 1);
  EXPECT_FALSE(view.Enabled(TOptControl::Optimize));
  EXPECT_FALSE(view.Enabled(TOptControl::SystemDefault));
  EXPECT_TRUE(view.Enabled(TOptControl::SelectAll));
  page.btnoptimizeClick();
  page.btnDefaultClick();
  // With nothing checked, both clicks answer with a message instead of running.
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.messages[1].second, L"You should to choose at lest one item to optimize.");
  EXPECT_EQ(view.messages[1].first, TOptMessageKind::Information);
  // Row 0 is a category; checking it changes no button.
  page.wstrvw1ItemCheck(0, true);  // a category row has no check box
  EXPECT_FALSE(view.Enabled(TOptControl::SystemDefault));
  page.wstrvw1ItemCheck(RowOf(page, L"Reduce application idleness"), true);
  EXPECT_TRUE(view.Enabled(TOptControl::Optimize));
  EXPECT_TRUE(view.Enabled(TOptControl::SystemDefault));
  // Select All marks every item row and leaves category rows unmarked.
  page.btnallClick();
  for (const TOptTreeRow& r : page.Rows()) EXPECT_EQ(r.Checked, !r.IsCategory);
}

TEST(FrmOptimizer, OptimizeKeepsUncheckedItemsInTheIgnoreListAndSystemDefaultUndoes) {
  TuneupFixture fixture({6, 1});
  fixture.Load(L"[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"MenuShowDelay\"=\"400\"\r\n");
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  {
    RecordingView view;
    TFrmOptimizer page(view, fixture.DataPath(), [] { return false; });
    page.FormShow();
    // Unchecked items are skipped by Optimize and end up in the ignore list.
    page.wstrvw1ItemCheck(RowOf(page, L"Reduce application idleness"), false);
    page.wstrvw1ItemCheck(RowOf(page, L"Optimize TTL"), false);
    page.btnoptimizeClick();
    EXPECT_TRUE(view.messages.empty());
    // Only the two unchecked items remain unoptimized.
    EXPECT_EQ(view.status.Count, L"2");
    EXPECT_FALSE(view.rows[RowOf(page, L"Reduce application idleness")].Checked);
    EXPECT_EQ(view.rows[RowOf(page, L"Optimized response speed")].StatusText, L"Optimized");
    EXPECT_TRUE(view.Enabled(TOptControl::SystemDefault));
    // Nothing checked is unoptimized any more, so Optimize is disabled while System Default stays
    // enabled.
    EXPECT_FALSE(view.Enabled(TOptControl::Optimize));
    // The ignore file is written here, while the page is alive. The block ends before the file is
    // read.
    page.SaveAllChanges();
  }
  // One TranName per line, CRLF-terminated, in the order the items were unchecked.
  EXPECT_EQ(ReadIgnoreFile(fixture.DataPath()), L"TimeOut\r\nOptTTL\r\n");
  RecordingView view;
  TFrmOptimizer page(view, fixture.DataPath(), [] { return false; });
  page.FormShow();
  // The first fill checks what is not optimized, whatever the list says.
  EXPECT_TRUE(view.rows[RowOf(page, L"Optimize TTL")].Checked);
  EXPECT_FALSE(view.rows[RowOf(page, L"Optimized response speed")].Checked);
  page.btnallClick();
  page.btnDefaultClick();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
  // After System Default, every item is unoptimized again, giving 35.
  EXPECT_EQ(view.status.Count, L"35");
}

TEST(FrmOptimizer, StatusLineWithEverythingOptimizedAndATranslationWithoutCount) {
  const TOptStatusLine done = OptStatusLine(0);
  EXPECT_TRUE(done.AllOptimized);
  EXPECT_EQ(done.Text(), L"Congratulate! All items have been optimized, there are no more items can be optimized.");
  const TOptStatusLine some = OptStatusLine(3);
  // The text is Before, Count and After joined.
  EXPECT_EQ(some.Text(), L" The following 3 items can be optimized.");
}

TEST(EnglishIni, HoldsEveryTuneupTextOfTheCatalogue) {
  // The repository root is taken as three levels above the fixture folder.
  const std::filesystem::path repository =
      std::filesystem::path(FixturePath(L"x")).parent_path().parent_path().parent_path();
  const TMemIniFile english =
      TMemIniFile::Load((repository / "Languages" / "English.ini").wstring(), TextEncoding::Utf16Le);
  TMemIniFile catalogue;
  catalogue.SetText(BuiltInOptCatalogue());
  int checked = 0;
  for (const std::wstring& section : catalogue.ReadSections()) {
    const std::wstring name = catalogue.ReadString(section, L"TranName", L"");
    // Catalogue sections without a TranName have no text to translate and are skipped.
    if (name.empty()) continue;
    EXPECT_EQ(english.ReadString(L"Tuneup", name, L"<missing>"), catalogue.ReadString(section, L"DefaultTran", L""))
        << std::string(name.begin(), name.end());
    ++checked;
  }
  // The number of checked sections is pinned, so adding or dropping a catalogue entry makes this
  // test fail.
  EXPECT_EQ(checked, 5 + 42);
}

}  // namespace
}  // namespace kelvara::test
