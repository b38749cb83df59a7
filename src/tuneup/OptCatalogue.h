// Reading the tune-up catalogue (an INI text, see OptCatalogueText) into
// items for the running Windows version and the machine's SSD flag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/MemIniFile.h"
#include "tuneup/uOptDefine.h"

namespace kelvara {

// The catalogue's section prefix of a category: "BootSpeedup" crBoot,
// "SystemStable" crStable, "SystemSpeedup" crSysSpeed, "NetworkSpeedup"
// crNetWork, "SSDSpeedup" crSSD; any other prefix crSysSpeed.
TCategory CategoryOfPrefix(std::wstring_view prefix);
// "osAll", "os2K", "osXP", "osVista", "osWin7", "osWin8" (trimmed, exact
// case); any other name osWin10.
TWinVersion VersionOfName(std::wstring_view name);
// "[osAll]" in any case gives {osAll}; "[name,...]" the listed versions; a
// text shorter than 6 characters or without its brackets the empty set.
TOSSet ParseOSSet(std::wstring_view osText);
// The defaults of one value: for OS "[osAll]" one entry for osAll with the
// text inside the brackets; for an OS list the k-th entry of the bracketed
// default list for the k-th listed version (a five-entry list for os2K to
// osWin8). A text of one character or less gives none.
std::vector<TOSDefaultValue> ParseDefaults(std::wstring_view defaultText, std::wstring_view osText);

// Appends the catalogue's items that apply to `running`: categories in
// order, the items of each from the last to the first, the values of each
// item from the last to the first. Without an SSD the "SSDSpeedup"
// category is left out; with one, the items marked HideSSD=1. An empty
// category name or a category without items ends the load. Items named in
// OptIgnoreList start unchecked; every item starts optimized.
void LoadOptItems(const TMemIniFile& config, std::vector<TOptItem>& list, TWinVersion running, bool ssdPresent);

}  // namespace kelvara
