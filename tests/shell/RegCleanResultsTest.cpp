/*
 * Tests TRegCleanResults, which groups scan findings under category rows and shows them as an
 * expandable tree of category, finding and reason rows. The test fixes the categories first, feeds
 * in findings, then checks the counts, the tree order, the visible rows as rows expand and
 * collapse, selection, removal and the check commands. Finding, Values and Shape turn the results
 * into short strings that the assertions compare.
 */
#include "shell/RegCleanResults.h"

#include <gtest/gtest.h>

#include "scanner/CategoryRows.h"

namespace kelvara {
namespace {

// A safe finding starts checked and an unsafe one unchecked, which is what CheckedCount and
// UnsafeCount below rely on.
std::unique_ptr<TResultData> Finding(TScanType type, const std::wstring& value, bool safe) {
  auto f = std::make_unique<TResultData>();
  f->ScanSection = type;
  f->RegData.value = value;
  f->SafeToFix = safe;
  f->Checked = safe;
  return f;
}

// Joins finding values in TreeOrder. With rows ACTIVEX, Startup and MRU, the string "bdac" is
// Startup's b and d followed by MRU's a and c.
std::wstring Values(const TRegCleanResults& r) {
  std::wstring out;
  for (const std::size_t f : r.TreeOrder()) out += r.Finding(f).RegData.value;
  return out;
}

// Maps level 0 to C (category), level 1 to f (finding) and any deeper level to r (reason).
std::wstring Shape(const TRegCleanResults& r) {
  std::wstring out;
  for (const TVisibleRow& row : r.Rows()) out += row.level == 0 ? L"C" : row.level == 1 ? L"f" : L"r";
  return out;
}

TEST(RegCleanResults, CountsRowsRemovalAndSelection) {
  std::vector<TEntry> rows = MakeCategoryRows();
  TRegCleanResults r;
  r.SetCategories({&rows[_Startup], &rows[_MRU]});  // given out of order: kept as given
  EXPECT_EQ(r.RowOf(_Fonts), TRegCleanResults::npos);
  // Index 0 puts ACTIVEX ahead of Startup and MRU, so Startup is row 1 and MRU row 2 from here on.
  EXPECT_EQ(r.InsertCategory(&rows[_ACTIVEX]), 0U);
  for (const auto& [type, value, safe] : std::vector<std::tuple<TScanType, std::wstring, bool>>{
           {_MRU, L"a", false}, {_Startup, L"b", true}, {_MRU, L"c", true}, {_Startup, L"d", false}}) {
    r.Add(Finding(type, value, safe));
  }
  r.Add(Finding(_Fonts, L"x", true));  // a category without a row is not taken
  EXPECT_EQ(r.FindingCount(), 4U);
  EXPECT_EQ(Values(r), L"bdac");
  // Only b and c were made safe, so only they start checked; a and d are the unsafe pair.
  EXPECT_EQ(r.CheckedCount(), 2U);
  EXPECT_EQ(r.UnsafeCount(), 2U);
  // ACTIVEX has no findings, so its state is None; MRU holds unchecked a and checked c, so it is
  // Mixed.
  EXPECT_EQ(r.CategoryState(0), TCheckState::None);
  EXPECT_EQ(r.CategoryState(r.RowOf(_MRU)), TCheckState::Mixed);
  EXPECT_EQ(Shape(r), L"CCC");
  r.SetExpanded(1, true);  // Startup
  r.SetExpanded(2, true);  // its first finding shows its reason
  // Gives ACTIVEX, Startup, b, b's reason, d, MRU.
  EXPECT_EQ(Shape(r), L"CCfrfC");
  r.SetSelected(3, true);  // the reason row stands for its finding
  EXPECT_TRUE(r.AnyFindingSelected());
  EXPECT_EQ(r.FirstSelectedRow(), 3U);
  r.SetExpanded(1, false);  // collapsing unselects what it hides
  EXPECT_FALSE(r.AnyFindingSelected());
  r.SetExpanded(1, true);
  // Row 4 is d only because b stayed expanded while its category was collapsed, so its reason row
  // is still row 3.
  r.SetSelected(4, true);  // d
  std::wstring removed;
  EXPECT_EQ(r.RemoveSelected([&](const TResultData& f) { removed += f.RegData.value; }), 1U);
  EXPECT_EQ(removed, L"d");
  EXPECT_EQ(r.UnsafeCount(), 1U);
  // The remaining findings are b, a and c; the checked ones are b and c, so two go and only a is
  // left.
  EXPECT_EQ(r.RemoveIf([](const TResultData& f) { return f.Checked; }), 2U);
  EXPECT_EQ(Values(r), L"a");
  EXPECT_EQ(r.CheckedCount(), 0U);
  r.CheckAll(true);
  EXPECT_EQ(r.CategoryState(r.RowOf(_MRU)), TCheckState::Checked);
  // CheckAll checked a, but a is not SafeToFix, so the recommended set leaves nothing checked.
  r.CheckRecommended();
  EXPECT_EQ(r.CheckedCount(), 0U);
}

}  // namespace
}  // namespace kelvara
