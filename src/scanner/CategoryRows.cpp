/*
 * Builds one row per scan category from the category table, translates its texts and picks the
 * rows to scan. An empty selection falls back to the recommended rows.
 */
#include "scanner/CategoryRows.h"

#include <algorithm>

#include "config/LangLookup.h"
#include "scanner/ScanCategories.h"

namespace kelvara {

bool IsRecommendedCategory(TScanType type) { return type != _IEUrl && type != _EMPTY && type != _None; }

std::vector<TEntry> MakeCategoryRows() {
  std::vector<TEntry> rows(kScanTypeCount);
  for (int i = 0; i < kScanTypeCount; ++i) {
    TEntry& row = rows[static_cast<std::size_t>(i)];
    row.ScanID = static_cast<TScanType>(i);
    row.Section = ScanCategoryInfo(row.ScanID)->typeKey;
    row.Caption = GetScanTypeName(row.ScanID);
    // Icons are numbered from 1, so category 0 gets image 1.
    row.image = i + 1;
    row.StateImg = -1;
    row.Recommended = IsRecommendedCategory(row.ScanID);
  }
  // The untranslated name from GetScanTypeName serves as the lookup fallback, and Summary starts
  // empty.
  LocalizeCategoryRows(rows);
  return rows;
}

void LocalizeCategoryRows(std::vector<TEntry>& rows) {
  for (TEntry& row : rows) {
    row.Caption = LangLookup(L"Type", row.Section, row.Caption);
    row.Summary = LangLookup(L"Summary", row.Section, row.Summary);
  }
}

std::vector<TEntry*> CheckedCategoryRows(std::vector<TEntry>& rows) {
  if (std::none_of(rows.begin(), rows.end(), [](const TEntry& row) { return row.Checked; })) {
    // This writes Checked on the rows themselves, so the fallback selection stays checked
    // afterwards.
    for (TEntry& row : rows) row.Checked = row.Recommended;
  }
  std::vector<TEntry*> checked;
  for (TEntry& row : rows) {
    row.StateImg = -1;
    if (row.Checked) checked.push_back(&row);
  }
  return checked;
}

}  // namespace kelvara
