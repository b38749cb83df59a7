// The tune-up's category rows: their language keys, English texts and
// images, and the grouping of the engine's items under them.
#pragma once

#include <string>
#include <vector>

#include "tuneup/uOptDefine.h"

namespace kelvara {

class TOptSettingsHelper;

// "BootSpeedup", "SystemSpeedup", "NetworkSpeedup", "SystemStable",
// "SSDSpeedup": the [Tuneup] key of the category's text.
const wchar_t* OptCategoryKey(TCategory category);
// The category's text in the current language.
std::wstring OptCategoryText(TCategory category);
// The category's image: 0 boot, 1 stability, 2 system, 3 network, 4 SSD.
int OptCategoryImage(TCategory category);

struct TOptCategoryRow {
  TCategory Category = crBoot;
  std::vector<int> Items;  // engine indexes, in engine order
};

// The categories in the order their first item appears, each with its
// items in engine order.
std::vector<TOptCategoryRow> GroupOptItems(TOptSettingsHelper& engine);

}  // namespace kelvara
