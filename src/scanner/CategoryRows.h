// The twenty category rows of the cleaner page and of the automatic mode,
// and the selection both fall back to when none is checked.
#pragma once

#include <vector>

#include "scanner/uDefines.h"

namespace kelvara {

// History lists and empty keys are scanned only when the user asks for them.
bool IsRecommendedCategory(TScanType type);

// One unchecked row per category from `_ACTIVEX` to `_ContextMenu`, in
// category order: the [Type] key as section, the icon (ordinal + 1), no
// status icon (-1), whether the category is recommended, and the translated
// name and summary ([Type] and [Summary] under the section).
std::vector<TEntry> MakeCategoryRows();

// Re-reads the name and summary of every row from the current language,
// keeping the present texts where it has none.
void LocalizeCategoryRows(std::vector<TEntry>& rows);

// When no row is checked, checks every recommended row. Then returns the
// checked rows in row order and resets their status icons to -1.
std::vector<TEntry*> CheckedCategoryRows(std::vector<TEntry>& rows);

}  // namespace kelvara
