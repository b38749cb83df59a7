// The catalogue as the machine sees it: which items by Windows version and
// SSD flag, in which order, and how OS and default texts are read.
#include <gtest/gtest.h>

#include "TuneupFixture.h"
#include "tuneup/OptCatalogue.h"
#include "tuneup/OptIgnoreList.h"

namespace kelvara::test {
namespace {

// Windows major and minor version, SSD flag, and the item names expected in catalogue order.
struct ListCase {
  unsigned major, minor;
  bool ssd;
  std::vector<std::wstring> names;
};

// These items appear unchanged between the boot items and the speed items in every case.
const std::vector<std::wstring> kStable = {L"BlueReboot", L"RemoteRegAccess", L"TwoProcess", L"RestartExplorer",
                                           L"AutoKill"};

std::vector<std::wstring> Join(std::initializer_list<std::vector<std::wstring>> parts) {
  std::vector<std::wstring> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Compared with 6.1 without SSD: 10.0 drops OptFileSystem. An SSD drops PrefetchParameters,
// BootPartition and OptDiskIdle and appends the SSD items at the end, with DisableSuperPrefetch
// only on 6.1. 5.1 adds BootDelay and OptIEConnection and has no AeroPeek.
TEST(OptCatalogue, ItemsByVersionAndSsdFlag) {
  const std::vector<std::wstring> speedTail = {L"PagingExecutive", L"PorcessorTime", L"CloseAnimate"};
  const std::vector<std::wstring> speedHead = {L"FileListSpeed", L"PreviewUP", L"AeroSnap",
                                               L"ShowSpeed",     L"IconCache", L"ForeAppSpeed"};
  const std::vector<std::wstring> speedEnd = {L"DisAutoRun", L"OptDiskSystem"};
  const std::vector<std::wstring> speedLast = {L"OptVEff", L"OptMemory", L"Debugger", L"ErrorReport"};
  const std::vector<std::wstring> netHead = {L"OptLAN", L"OptDNS"};
  const std::vector<std::wstring> netTail = {L"OptEthernet", L"OptNetForward", L"OptNetWork",
                                             L"OptWINS",     L"OptMTU",        L"OptTTL"};
  const ListCase cases[] = {
      {6, 1, false,
       Join({{L"PrefetchParameters", L"TimeOut", L"ClearPagingFile", L"BootPartition"},
             kStable,
             speedHead,
             {L"AeroPeek"},
             speedTail,
             {L"OptDiskIdle"},
             speedEnd,
             {L"OptFileSystem"},
             speedLast,
             netHead,
             netTail})},
      {10, 0, false,
       Join({{L"PrefetchParameters", L"TimeOut", L"ClearPagingFile", L"BootPartition"},
             kStable,
             speedHead,
             {L"AeroPeek"},
             speedTail,
             {L"OptDiskIdle"},
             speedEnd,
             speedLast,
             netHead,
             netTail})},
      {10, 0, true,
       Join({{L"TimeOut", L"ClearPagingFile"},
             kStable,
             speedHead,
             {L"AeroPeek"},
             speedTail,
             speedEnd,
             speedLast,
             netHead,
             netTail,
             {L"DisableDefragBoot", L"DisableDefragIdle", L"DisablePrefetch", L"EnableTRIM"}})},
      {6, 1, true,
       Join(
           {{L"TimeOut", L"ClearPagingFile"},
            kStable,
            speedHead,
            {L"AeroPeek"},
            speedTail,
            speedEnd,
            {L"OptFileSystem"},
            speedLast,
            netHead,
            netTail,
            {L"DisableDefragBoot", L"DisableDefragIdle", L"DisableSuperPrefetch", L"DisablePrefetch", L"EnableTRIM"}})},
      {5, 1, false,
       Join({{L"PrefetchParameters", L"TimeOut", L"ClearPagingFile", L"BootDelay", L"BootPartition"},
             kStable,
             speedHead,
             speedTail,
             {L"OptDiskIdle"},
             speedEnd,
             {L"OptFileSystem"},
             speedLast,
             netHead,
             {L"OptIEConnection"},
             netTail})},
  };
  for (const ListCase& c : cases) {
    // Names the version and SSD flag in any failure, since all cases share one EXPECT.
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + (c.ssd ? " SSD" : " no SSD"));
    TuneupFixture fixture({c.major, c.minor});
    auto engine = fixture.Engine(c.ssd);
    EXPECT_EQ(ItemNames(*engine), c.names);
  }
}

TEST(OptCatalogue, ItemFieldsValuesInReverseOrderAndIgnoredItemsUnchecked) {
  TuneupFixture fixture({6, 1});
  // The ignore list is filled before the engine is built. The lower-case 'timeout' still unchecks
  // TimeOut, so entries match regardless of case, while Optimized stays true.
  OptIgnoreList() = {L"timeout"};
  auto engine = fixture.Engine(false);
  const TOptItem& item = ItemNamed(*engine, L"TimeOut");
  EXPECT_EQ(item.LongName, L"Reduce application idleness at closing to improve the shutdown process");
  EXPECT_EQ(item.Category, crBoot);
  EXPECT_FALSE(item.Checked);
  EXPECT_TRUE(item.Optimized);
  ASSERT_EQ(item.RegItem.size(), 4u);
  EXPECT_EQ(item.RegItem[0].Value, L"LowLevelHooksTimeout");
  EXPECT_EQ(item.RegItem[3].Value, L"WaitToKillAppTimeout");
  EXPECT_EQ(item.RegItem[3].RootKey, platform::kHkeyCurrentUser);
  EXPECT_EQ(item.RegItem[3].Key, L"Control Panel\\Desktop");
  EXPECT_EQ(item.RegItem[3].Data, L"10000");
  EXPECT_EQ(item.RegItem[3].KeyType, rdString);
  const TOptItem& animate = ItemNamed(*engine, L"CloseAnimate");
  // The expected text keeps the double space before 'to' exactly.
  EXPECT_EQ(animate.LongName,
            L"Close animation effect when maximizing or minimizing a window  to speed up the window response");
  EXPECT_TRUE(animate.Checked);
  EXPECT_EQ(ItemNamed(*engine, L"BlueReboot").Category, crStable);
  EXPECT_EQ(ItemNamed(*engine, L"OptDNS").Category, crNetWork);
  EXPECT_EQ(ItemNamed(*engine, L"OptDNS").RegItem[0].Value, L"maxnegativecachettl");
}

TEST(OptCatalogue, OsAndDefaultTexts) {
  struct OsCase {
    const wchar_t* text;
    TOSSet set;
  };
  // Keywords ignore case and surrounding spaces, and osNext reads as osWin10. Text without
  // brackets, empty text, or an unknown keyword such as 'os' gives an empty set.
  const OsCase osCases[] = {
      {L"[osAll]", {osAll}},
      {L"[OSALL]", {osAll}},
      {L"[os2K,osXP]", {os2K, osXP}},
      {L"[osVista, osWin7 ,osWin8,osWin10]", {osVista, osWin7, osWin8, osWin10}},
      {L"[osXP,osNext]", {osXP, osWin10}},
      {L"[os]", {}},
      {L"os2K,osXP", {}},
      {L"", {}},
  };
  for (const OsCase& c : osCases) EXPECT_EQ(ParseOSSet(c.text), c.set) << std::wstring(c.text).size();

  struct DefaultCase {
    const wchar_t* defaultText;
    const wchar_t* osText;
    std::vector<std::pair<TWinVersion, std::wstring>> entries;
  };
  // When the value and OS counts match, each value pairs with its OS. When they differ, as with
  // five values and two versions, values go to versions in order from os2K. A lone value under
  // osAll gives one osAll entry, and malformed or empty default text gives none.
  const DefaultCase defaultCases[] = {
      {L"[nil]", L"[osAll]", {{osAll, L"nil"}}},
      {L"[200000]", L"[osall]", {{osAll, L"200000"}}},
      {L"[0,0]", L"[os2K,osXP]", {{os2K, L"0"}, {osXP, L"0"}}},
      {L"[0,0,0,1,1]",
       L"[os2K,osXP,osVista,osWin7,osWin8]",
       {{os2K, L"0"}, {osXP, L"0"}, {osVista, L"0"}, {osWin7, L"1"}, {osWin8, L"1"}}},
      {L"[1,2,3,4,5]",
       L"[osWin10,osWin8]",
       {{os2K, L"1"}, {osXP, L"2"}, {osVista, L"3"}, {osWin7, L"4"}, {osWin8, L"5"}}},
      {L"[nil,nil]", L"[osWin7,osWin10]", {{osWin7, L"nil"}, {osWin10, L"nil"}}},
      {L"[", L"[osAll]", {}},
      {L"", L"[os2K,osXP]", {}},
  };
  for (const DefaultCase& c : defaultCases) {
    std::vector<std::pair<TWinVersion, std::wstring>> got;
    for (const TOSDefaultValue& d : ParseDefaults(c.defaultText, c.osText)) got.emplace_back(d.OSName, d.Value);
    EXPECT_EQ(got, c.entries) << std::wstring(c.defaultText).size();
  }
  // Surrounding spaces are ignored, and a prefix that names no category falls back to crSysSpeed.
  EXPECT_EQ(CategoryOfPrefix(L" SSDSpeedup "), crSSD);
  EXPECT_EQ(CategoryOfPrefix(L"Other"), crSysSpeed);
}

// Root says 3, but Root1 has a count of 0, so loading stops there. Root2 and its item Two are
// never read, leaving only One.
TEST(OptCatalogue, AnEmptyCategoryNameOrCountEndsTheLoad) {
  TMemIniFile config;
  config.SetText(
      L"[Root]\nCount=3\n[Root0]\nName=SystemStable\nCount=1\n[Root1]\nName=NetworkSpeedup\nCount=0\n"
      L"[Root2]\nName=SystemSpeedup\nCount=1\n"
      L"[SystemStable0]\nTranName=One\nOS=[osAll]\nValue0=A\nDefault0=[1]\nKeyType0=7\n"
      L"[SystemSpeedup0]\nTranName=Two\nOS=[osAll]\n");
  std::vector<TOptItem> items;
  LoadOptItems(config, items, osWin7, false);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].TranName, L"One");
  ASSERT_EQ(items[0].RegItem.size(), 1u);
  // Item One gives no root key and loads with HKEY_LOCAL_MACHINE. Its KeyType of 7 reads as
  // rdUnknown.
  EXPECT_EQ(items[0].RegItem[0].RootKey, platform::kHkeyLocalMachine);
  EXPECT_EQ(items[0].RegItem[0].KeyType, rdUnknown);
}

TEST(OptIgnoreListFile, RoundTripAndAnEmptyListKeepsTheOldFile) {
  TuneupFixture fixture;
  OptIgnoreList() = {L"TimeOut", L"OptDNS"};
  platform::HostFileError error;
  // error.message is narrowed character by character for gtest's output.
  ASSERT_TRUE(SaveOptIgnoreList(fixture.DataPath(), error)) << std::string(error.message.begin(), error.message.end());
  OptIgnoreList().clear();
  // Saving an empty list succeeds but keeps the file from the first save, which the next load
  // reads back.
  ASSERT_TRUE(SaveOptIgnoreList(fixture.DataPath(), error));
  LoadOptIgnoreList(fixture.DataPath());
  EXPECT_EQ(OptIgnoreList(), (std::vector<std::wstring>{L"TimeOut", L"OptDNS"}));
  // Loading from a path with no file leaves the list empty rather than keeping the old entries.
  LoadOptIgnoreList(fixture.DataPath() + L"missing-");
  EXPECT_TRUE(OptIgnoreList().empty());
}

}  // namespace
}  // namespace kelvara::test
