/*
 * Keeps the cleaner page's result tree in two flat vectors. Each category holds the indices of its
 * findings in fFindings. The counters (checks per category, total checks, unsafe findings,
 * findings with a selected row) are updated in place by the single-finding setters, or recomputed
 * from scratch by Recount after bulk changes. Rows() flattens the expanded part lazily and
 * rebuilds only when a change of shape has set fRowsDirty. fRowOf maps a scan type to its first
 * category row and must be re-indexed whenever the category vector changes.
 */
#include "shell/RegCleanResults.h"

#include <algorithm>

namespace kelvara {
namespace {

// Guards fRowOf: a scan type outside 0 to kScanTypeCount - 1 has no slot and so never gets a row.
bool ValidType(TScanType type) { return static_cast<int>(type) >= 0 && static_cast<int>(type) < kScanTypeCount; }

}  // namespace

void TRegCleanResults::SetCategories(const std::vector<TEntry*>& rows) {
  fFindings.clear();
  fCategories.clear();
  // Findings are dropped first, so no finding can point at a category that no longer exists;
  // Recount then zeroes every counter.
  for (TEntry* entry : rows) fCategories.push_back(CategoryNode{entry, {}, 0, false, false});
  IndexRows();
  Recount();
}

std::size_t TRegCleanResults::RowOf(TScanType type) const {
  return ValidType(type) ? fRowOf[static_cast<std::size_t>(type)] : npos;
}

std::size_t TRegCleanResults::InsertCategory(TEntry* entry) {
  // The new row goes before the first row with a greater ScanID and after any with an equal one;
  // for example, rows with ScanIDs 1, 3, 5 and a new 4 give index 2.
  const auto at = std::find_if(fCategories.begin(), fCategories.end(),
                               [&](const CategoryNode& node) { return node.entry->ScanID > entry->ScanID; });
  const auto index = static_cast<std::size_t>(at - fCategories.begin());
  fCategories.insert(at, CategoryNode{entry, {}, 0, false, false});
  // Inserting shifts the later rows, so fRowOf is rebuilt; the findings lists hold indices into
  // fFindings and keep their meaning.
  IndexRows();
  fRowsDirty = true;
  return index;
}

void TRegCleanResults::IndexRows() {
  fRowOf.fill(npos);
  for (std::size_t i = 0; i < fCategories.size(); ++i) {
    const TScanType type = fCategories[i].entry->ScanID;
    // When two rows share a type, the earlier one keeps the slot, so findings of that type go
    // under it.
    if (ValidType(type) && fRowOf[static_cast<std::size_t>(type)] == npos) fRowOf[static_cast<std::size_t>(type)] = i;
  }
}

void TRegCleanResults::Add(std::unique_ptr<TResultData> finding) {
  const std::size_t row = RowOf(finding->ScanSection);
  // A finding whose category has no row is not stored, and its record is destroyed with the
  // unique_ptr.
  if (row == npos) return;
  CategoryNode& category = fCategories[row];
  // The index the finding is about to get, taken before the push_back below.
  category.findings.push_back(fFindings.size());
  if (finding->Checked) {
    ++category.checked;
    ++fChecked;
  }
  if (!finding->SafeToFix) ++fUnsafe;
  fFindings.push_back(FindingNode{std::move(finding), false, false, false});
  // The cached rows change only when the new finding is visible, that is, when its category is
  // expanded.
  if (category.expanded) fRowsDirty = true;
}

void TRegCleanResults::Clear() {
  // Categories stay but lose expansion and selection; Recount then empties their lists and zeroes
  // the counters.
  fFindings.clear();
  for (CategoryNode& node : fCategories) {
    node.expanded = false;
    node.selected = false;
  }
  Recount();
}

// The per-category lists and every counter, from the findings.
void TRegCleanResults::Recount() {
  // Rebuilt from scratch, so the lists and counts are correct again after an erase that shifted
  // finding indices.
  for (CategoryNode& node : fCategories) {
    node.findings.clear();
    node.checked = 0;
  }
  fChecked = 0;
  fUnsafe = 0;
  fSelectedFindings = 0;
  for (std::size_t i = 0; i < fFindings.size(); ++i) {
    const FindingNode& node = fFindings[i];
    CategoryNode& category = fCategories[RowOf(node.data->ScanSection)];
    category.findings.push_back(i);
    if (node.data->Checked) {
      ++category.checked;
      ++fChecked;
    }
    if (!node.data->SafeToFix) ++fUnsafe;
    if (node.selected || node.reasonSelected) ++fSelectedFindings;
  }
  fRowsDirty = true;
}

std::vector<std::size_t> TRegCleanResults::TreeOrder() const {
  std::vector<std::size_t> order;
  order.reserve(fFindings.size());
  // Concatenating the category lists gives row order first and arrival order within a row.
  for (const CategoryNode& node : fCategories) order.insert(order.end(), node.findings.begin(), node.findings.end());
  return order;
}

std::vector<TResultData*> TRegCleanResults::Records() const {
  std::vector<TResultData*> records;
  records.reserve(fFindings.size());
  for (const FindingNode& node : fFindings) records.push_back(node.data.get());
  return records;
}

TCheckState TRegCleanResults::CategoryState(std::size_t category) const {
  const CategoryNode& node = fCategories[category];
  // Example: a category with 3 findings gives Unchecked for 0 checked, Mixed for 2 and Checked for
  // 3.
  if (node.findings.empty()) return TCheckState::None;
  if (node.checked == 0) return TCheckState::Unchecked;
  return node.checked == node.findings.size() ? TCheckState::Checked : TCheckState::Mixed;
}

void TRegCleanResults::SetChecked(std::size_t finding, bool checked) {
  TResultData& data = *fFindings[finding].data;
  // The early return keeps the counters from counting the same finding twice.
  if (data.Checked == checked) return;
  data.Checked = checked;
  CategoryNode& category = fCategories[RowOf(data.ScanSection)];
  if (checked) {
    ++category.checked;
    ++fChecked;
  } else {
    --category.checked;
    --fChecked;
  }
}

void TRegCleanResults::ToggleCategory(std::size_t category) {
  // Unchecked and Mixed both become all checked; only a fully checked category is unchecked.
  const bool check = CategoryState(category) != TCheckState::Checked;
  for (const std::size_t f : fCategories[category].findings) SetChecked(f, check);
}

void TRegCleanResults::CheckAll(bool checked) {
  // The counters are assigned directly instead of going through SetChecked for each finding.
  for (FindingNode& node : fFindings) node.data->Checked = checked;
  for (CategoryNode& node : fCategories) node.checked = checked ? node.findings.size() : 0;
  fChecked = checked ? fFindings.size() : 0;
}

void TRegCleanResults::CheckRecommended() {
  fChecked = 0;
  for (CategoryNode& category : fCategories) {
    category.checked = 0;
    for (const std::size_t f : category.findings) {
      TResultData& data = *fFindings[f].data;
      // A finding that is not SafeToFix ends unchecked even if the user had checked it.
      data.Checked = data.SafeToFix;
      category.checked += data.Checked ? 1 : 0;
    }
    fChecked += category.checked;
  }
}

std::size_t TRegCleanResults::RemoveIf(const std::function<bool(const TResultData&)>& remove) {
  // erase_if shifts the later findings, so every stored index is stale until Recount rebuilds the
  // lists.
  const std::size_t removed = std::erase_if(fFindings, [&](const FindingNode& node) { return remove(*node.data); });
  if (removed > 0) Recount();
  return removed;
}

std::size_t TRegCleanResults::RemoveSelected(const std::function<void(const TResultData&)>& removed) {
  if (fSelectedFindings == 0) return 0;
  // Records are handed out in tree order and before the erase, while the indices are still valid.
  for (const std::size_t f : TreeOrder()) {
    const FindingNode& node = fFindings[f];
    if (node.selected || node.reasonSelected) removed(*node.data);
  }
  const std::size_t count =
      std::erase_if(fFindings, [](const FindingNode& node) { return node.selected || node.reasonSelected; });
  // Every finding with a selected row is gone, so the recounted fSelectedFindings drops to zero.
  Recount();
  return count;
}

const std::vector<TVisibleRow>& TRegCleanResults::Rows() const {
  // Const but refreshed through the mutable cache; the returned reference holds until the next
  // rebuild.
  if (fRowsDirty) RebuildRows();
  return fRows;
}

void TRegCleanResults::RebuildRows() const {
  fRows.clear();
  for (std::size_t c = 0; c < fCategories.size(); ++c) {
    const CategoryNode& category = fCategories[c];
    // Every category gets a row, even an empty one; for example, an expanded category with two
    // findings, the second expanded, yields 4 rows.
    fRows.push_back(TVisibleRow{0, c, 0});
    if (!category.expanded) continue;
    for (const std::size_t f : category.findings) {
      fRows.push_back(TVisibleRow{1, c, f});
      if (fFindings[f].expanded) fRows.push_back(TVisibleRow{2, c, f});
    }
  }
  fRowsDirty = false;
}

bool TRegCleanResults::IsExpanded(const TVisibleRow& row) const {
  if (row.level == 0) return fCategories[row.category].expanded;
  return row.level == 1 && fFindings[row.finding].expanded;
}

void TRegCleanResults::SetExpanded(std::size_t row, bool expanded) {
  // at() throws std::out_of_range past the end; the row is copied because the list may be rebuilt
  // after this call.
  const TVisibleRow visible = Rows().at(row);
  if (visible.level == 0) {
    CategoryNode& category = fCategories[visible.category];
    if (category.expanded == expanded) return;
    category.expanded = expanded;
    if (!expanded) {
      for (const std::size_t f : category.findings) {
        // Goes through SelectFinding so that fSelectedFindings falls by one for each finding that
        // loses its last selected row.
        SelectFinding(fFindings[f], &fFindings[f].selected, false);
        SelectFinding(fFindings[f], &fFindings[f].reasonSelected, false);
      }
    }
  } else if (visible.level == 1) {
    FindingNode& node = fFindings[visible.finding];
    if (node.expanded == expanded) return;
    node.expanded = expanded;
    // Only the reason row disappears, so only its selection is cleared.
    if (!expanded) SelectFinding(node, &node.reasonSelected, false);
  } else {
    // Reason rows have no expansion of their own.
    return;
  }
  fRowsDirty = true;
}

void TRegCleanResults::CollapseAll() {
  for (std::size_t c = 0; c < fCategories.size(); ++c) fCategories[c].expanded = false;
  for (FindingNode& node : fFindings) {
    node.expanded = false;
    node.selected = false;
    node.reasonSelected = false;
  }
  // Every finding flag was cleared, so the count is zero; category selections are left as they
  // are.
  fSelectedFindings = 0;
  fRowsDirty = true;
}

bool TRegCleanResults::IsSelected(const TVisibleRow& row) const {
  if (row.level == 0) return fCategories[row.category].selected;
  const FindingNode& node = fFindings[row.finding];
  // Level 2 reads the reason flag of the same finding.
  return row.level == 1 ? node.selected : node.reasonSelected;
}

void TRegCleanResults::SelectFinding(FindingNode& node, bool* flag, bool selected) {
  // The count follows whether the finding has any selected row. For example, selecting the reason
  // row while the finding row is already selected gives before = after = true and no change.
  const bool before = node.selected || node.reasonSelected;
  *flag = selected;
  const bool after = node.selected || node.reasonSelected;
  if (before && !after) --fSelectedFindings;
  if (!before && after) ++fSelectedFindings;
}

void TRegCleanResults::SetSelected(std::size_t row, bool selected) {
  const TVisibleRow visible = Rows().at(row);
  if (visible.level == 0) {
    // Category selection is kept apart and never enters fSelectedFindings.
    fCategories[visible.category].selected = selected;
    return;
  }
  FindingNode& node = fFindings[visible.finding];
  SelectFinding(node, visible.level == 1 ? &node.selected : &node.reasonSelected, selected);
}

void TRegCleanResults::ClearSelection() {
  for (CategoryNode& node : fCategories) node.selected = false;
  // With no finding counted as selected, every finding flag is already false, so the loop is
  // skipped.
  if (fSelectedFindings == 0) return;
  for (FindingNode& node : fFindings) {
    node.selected = false;
    node.reasonSelected = false;
  }
  fSelectedFindings = 0;
}

std::size_t TRegCleanResults::FirstSelectedRow() const {
  // Walks the flattened list, so a selection hidden in a collapsed part is never returned.
  const std::vector<TVisibleRow>& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (IsSelected(rows[i])) return i;
  }
  return npos;
}

}  // namespace kelvara
