/*
 * Maps each tune-up category to its [Tuneup] language key, its translated text with an English
 * fallback, and its image index, and groups the engine's items into category rows. The three
 * lookups are independent switches, and GroupOptItems only reads the engine by index.
 */
#include "tuneup/OptCategories.h"

#include <algorithm>

#include "config/LangLookup.h"
#include "tuneup/OptUtility.h"

namespace kelvara {

const wchar_t* OptCategoryKey(TCategory category) {
  switch (category) {
    case crBoot:
      return L"BootSpeedup";
    case crSysSpeed:
      return L"SystemSpeedup";
    case crNetWork:
      return L"NetworkSpeedup";
    case crStable:
      return L"SystemStable";
    case crSSD:
      return L"SSDSpeedup";
  }
  // This line is reached only for a value outside the five cases, and such a value falls back to
  // the system-speed key, just as the text and image lookups do.
  return L"SystemSpeedup";
}

std::wstring OptCategoryText(TCategory category) {
  switch (category) {
    case crBoot:
      return LangLookup(L"Tuneup", L"BootSpeedup", L"Boot/Shutdown Speedup");
    case crNetWork:
      return LangLookup(L"Tuneup", L"NetworkSpeedup", L"Network Speedup");
    case crStable:
      return LangLookup(L"Tuneup", L"SystemStable", L"System Stability");
    case crSSD:
      return LangLookup(L"Tuneup", L"SSDSpeedup", L"SSD Optimize");
    case crSysSpeed:
      break;
  }
  return LangLookup(L"Tuneup", L"SystemSpeedup", L"System Speedup");
}

int OptCategoryImage(TCategory category) {
  switch (category) {
    case crBoot:
      return 0;
    case crStable:
      return 1;
    case crSysSpeed:
      return 2;
    case crNetWork:
      return 3;
    case crSSD:
      return 4;
  }
  return 2;
}

std::vector<TOptCategoryRow> GroupOptItems(TOptSettingsHelper& engine) {
  std::vector<TOptCategoryRow> rows;
  for (int i = 0; i < engine.Count(); ++i) {
    const TCategory category = engine.Items(i)->Category;
    // This is a linear search of the rows built so far: items with categories Boot, Network, Boot
    // give rows Boot {0, 2} and then Network {1}.
    auto row = std::find_if(rows.begin(), rows.end(), [&](const TOptCategoryRow& r) { return r.Category == category; });
    if (row == rows.end()) row = rows.insert(rows.end(), TOptCategoryRow{category, {}});
    row->Items.push_back(i);
  }
  return rows;
}

}  // namespace kelvara
