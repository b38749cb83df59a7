// The results of the cleaner page as a tree without any control: the
// category rows (level 0), under each its findings (level 1) and under each
// finding the row with its reason (level 2). It keeps the checks, the
// per-category counts, which rows are expanded and selected, and the list
// of rows a view shows (the expanded part of the tree, flattened).
//
// Everything a view or the page asks is answered from counters or from the
// flattened list; the list is rebuilt only after a change of the tree's
// shape, in time proportional to the categories and the findings, so a
// list control in owner-data mode can show 50,000 findings.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "scanner/uDefines.h"

namespace kelvara {

enum class TCheckState { None, Unchecked, Checked, Mixed };

// One row of the flattened tree.
struct TVisibleRow {
  int level = 0;             // 0 category, 1 finding, 2 reason
  std::size_t category = 0;  // index of the category row
  std::size_t finding = 0;   // index of the finding (levels 1 and 2)
};

class TRegCleanResults {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  TRegCleanResults() { fRowOf.fill(npos); }

  // Replaces the category rows (not owned) and drops every finding.
  void SetCategories(const std::vector<TEntry*>& rows);
  [[nodiscard]] std::size_t CategoryCount() const { return fCategories.size(); }
  [[nodiscard]] TEntry& Category(std::size_t index) const { return *fCategories[index].entry; }
  // The row index of a category; npos when it has no row.
  [[nodiscard]] std::size_t RowOf(TScanType type) const;
  // Adds a row for `entry` at its place in category order (its ScanID);
  // returns its index.
  std::size_t InsertCategory(TEntry* entry);

  // Appends a finding under the row of its category, which must exist.
  void Add(std::unique_ptr<TResultData> finding);
  void Clear();
  [[nodiscard]] std::size_t FindingCount() const { return fFindings.size(); }
  [[nodiscard]] bool Empty() const { return fFindings.empty(); }
  [[nodiscard]] const TResultData& Finding(std::size_t index) const { return *fFindings[index].data; }
  [[nodiscard]] std::size_t CountIn(std::size_t category) const { return fCategories[category].findings.size(); }
  [[nodiscard]] std::size_t CheckedIn(std::size_t category) const { return fCategories[category].checked; }
  [[nodiscard]] std::size_t CheckedCount() const { return fChecked; }
  [[nodiscard]] std::size_t UnsafeCount() const { return fUnsafe; }
  // The findings in tree order: by category row, then in arrival order.
  [[nodiscard]] std::vector<std::size_t> TreeOrder() const;
  // The records themselves, in arrival order, for the cleaner.
  [[nodiscard]] std::vector<TResultData*> Records() const;

  // Unchecked, checked or mixed after its findings; None without findings.
  [[nodiscard]] TCheckState CategoryState(std::size_t category) const;
  void SetChecked(std::size_t finding, bool checked);
  // Checks all findings of a category unless all are checked, which
  // unchecks them all.
  void ToggleCategory(std::size_t category);
  void CheckAll(bool checked);
  // Checked := SafeToFix for every finding.
  void CheckRecommended();

  // Removes the findings `remove` names, keeping the others in order; the
  // number removed.
  std::size_t RemoveIf(const std::function<bool(const TResultData&)>& remove);
  // Removes the selected findings (a selected reason row stands for its
  // finding); their records are handed to `removed` first.
  std::size_t RemoveSelected(const std::function<void(const TResultData&)>& removed);

  // The flattened tree.
  [[nodiscard]] const std::vector<TVisibleRow>& Rows() const;
  [[nodiscard]] std::size_t RowCount() const { return Rows().size(); }
  [[nodiscard]] bool IsExpanded(const TVisibleRow& row) const;
  // Category and finding rows expand and collapse; collapsing a category
  // unselects the rows it hides.
  void SetExpanded(std::size_t row, bool expanded);
  void CollapseAll();

  [[nodiscard]] bool IsSelected(const TVisibleRow& row) const;
  void SetSelected(std::size_t row, bool selected);
  void ClearSelection();
  // The first selected row in tree order; npos when none.
  [[nodiscard]] std::size_t FirstSelectedRow() const;
  // A finding row or a reason row is selected.
  [[nodiscard]] bool AnyFindingSelected() const { return fSelectedFindings > 0; }

 private:
  struct CategoryNode {
    TEntry* entry = nullptr;
    std::vector<std::size_t> findings;  // indices into fFindings, arrival order
    std::size_t checked = 0;
    bool expanded = false;
    bool selected = false;
  };
  struct FindingNode {
    std::unique_ptr<TResultData> data;
    bool expanded = false;
    bool selected = false;        // the finding row
    bool reasonSelected = false;  // the reason row below it
  };

  void IndexRows();
  void Recount();
  void RebuildRows() const;
  void SelectFinding(FindingNode& node, bool* flag, bool selected);

  std::vector<CategoryNode> fCategories;
  std::array<std::size_t, kScanTypeCount> fRowOf{};
  std::vector<FindingNode> fFindings;
  std::size_t fChecked = 0;
  std::size_t fUnsafe = 0;
  std::size_t fSelectedFindings = 0;  // findings with a selected row
  mutable std::vector<TVisibleRow> fRows;
  mutable bool fRowsDirty = true;
};

}  // namespace kelvara
