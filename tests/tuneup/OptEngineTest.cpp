// The engine on a snapshot machine: the search reads without creating
// anything, applying writes the optimized data (the memory rule for
// IoPageLockLimit), and System Default undoes exactly what applying did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TuneupFixture.h"
#include "platform/Platform.h"
#include "registry/RegFun.h"
#include "tuneup/OptUndoJournal.h"

namespace kelvara::test {
namespace {

// The sections name ControlSet001 while the reads in this file use CurrentControlSet. Each header
// ends with CRLF, so a value line can be appended to it directly, and a header can follow the last
// value line.
constexpr wchar_t kDesktop[] = L"[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n";
constexpr wchar_t kPrefetch[] =
    L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Session Manager\\Memory Management\\PrefetchParameters]"
    L"\r\n";
constexpr wchar_t kMemory[] =
    L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Session Manager\\Memory Management]\r\n";
constexpr wchar_t kDfrg[] = L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction]\r\n";
constexpr wchar_t kAdvanced[] =
    L"[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced]\r\n";

// One row of the search table. The machine and the ssd flag go to a fresh fixture and engine. An
// empty registry text loads nothing. The row ends with the TranName looked up after the search and
// the Optimized flag expected for it.
struct SearchCase {
  const char* what;
  TuneupMachine machine;
  bool ssd;
  std::wstring registry;
  const wchar_t* item;
  bool optimized;
};

TEST(OptSearch, DecidesEachItemFromTheStoredValues) {
  // The rows pin the comparison rules. Strings are matched ignoring case and surrounding blanks,
  // so both "Y" and " y " pass. The value type must match too: an expand string with the same
  // bytes fails, and so does a dword written as a string. A missing value fails, except
  // EnableSuperfetch, where absence counts as optimized. IoPageLockLimit depends on memory:
  // 04000000 passes on 768 MiB but 08000000 does not, and 01000000 passes on 512 MiB. An item with
  // two values needs both to match.
  const SearchCase cases[] = {
      {"string compared ignoring case",
       {},
       false,
       std::wstring(kDfrg) + L"\"Enable\"=\"Y\"\r\n",
       L"BootPartition",
       true},
      {"string with blanks around", {}, false, std::wstring(kDfrg) + L"\"Enable\"=\" y \"\r\n", L"BootPartition", true},
      {"expand string never equals string data",
       {},
       false,
       std::wstring(kDfrg) + L"\"Enable\"=hex(2):79,00,00,00\r\n",
       L"BootPartition",
       false},
      {"other data", {}, false, std::wstring(kDfrg) + L"\"Enable\"=\"n\"\r\n", L"BootPartition", false},
      {"missing value", {}, false, L"", L"BootPartition", false},
      {"integer equal",
       {},
       false,
       std::wstring(kPrefetch) + L"\"EnablePrefetcher\"=dword:00000002\r\n",
       L"PrefetchParameters",
       true},
      {"integer stored as string",
       {},
       false,
       std::wstring(kPrefetch) + L"\"EnablePrefetcher\"=\"2\"\r\n",
       L"PrefetchParameters",
       false},
      {"missing EnableSuperfetch counts as optimized", {6, 1}, true, L"", L"DisableSuperPrefetch", true},
      {"EnableSuperfetch 3",
       {6, 1},
       true,
       std::wstring(kPrefetch) + L"\"EnableSuperfetch\"=dword:00000003\r\n",
       L"DisableSuperPrefetch",
       false},
      {"IoPageLockLimit with 768 MiB",
       {6, 1, 768},
       false,
       std::wstring(kMemory) + L"\"IoPageLockLimit\"=dword:04000000\r\n",
       L"OptMemory",
       true},
      {"IoPageLockLimit of a larger machine with 768 MiB",
       {6, 1, 768},
       false,
       std::wstring(kMemory) + L"\"IoPageLockLimit\"=dword:08000000\r\n",
       L"OptMemory",
       false},
      {"IoPageLockLimit with 512 MiB",
       {6, 1, 512},
       false,
       std::wstring(kMemory) + L"\"IoPageLockLimit\"=dword:01000000\r\n",
       L"OptMemory",
       true},
      {"one of two values differs",
       {},
       false,
       std::wstring(kAdvanced) + L"\"ListviewAlphaSelect\"=dword:00000000\r\n\"TaskbarAnimations\"=dword:00000001\r\n",
       L"OptVEff",
       false},
      {"both values as wanted",
       {},
       false,
       std::wstring(kAdvanced) + L"\"ListviewAlphaSelect\"=dword:00000000\r\n\"TaskbarAnimations\"=dword:00000000\r\n",
       L"OptVEff",
       true},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture per row, so no registry data, ignore list or journal carries over from the
    // previous row.
    TuneupFixture fixture(c.machine);
    if (!c.registry.empty()) fixture.Load(c.registry);
    auto engine = fixture.Engine(c.ssd);
    // The snapshot is taken after the engine is built, so the comparison at the end checks the
    // search alone.
    const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
    // Before any search the engine reports no unoptimized item, whatever the registry holds.
    EXPECT_EQ(engine->UnOptCount(), 0);
    engine->SearchUnOptimizedItems();
    EXPECT_EQ(ItemNamed(*engine, c.item).Optimized, c.optimized);
    EXPECT_EQ(TuneupFixture::DumpRegistry(), before) << "the search changed the registry";
  }
}

// With Enable="n" the BootPartition item would be unoptimized, as in the "other data" row. Once
// reads of its key are refused, the search counts it as optimized. Every other item on the empty
// default machine stays unoptimized, ClearPagingFile among them.
TEST(OptSearch, OnlyARefusedReadPasses) {
  TuneupFixture fixture;
  fixture.Load(std::wstring(kDfrg) + L"\"Enable\"=\"n\"\r\n");
  // SetReadsRefused reports success with 0.
  ASSERT_EQ(fixture.Machine().Store().SetReadsRefused(platform::kHkeyLocalMachine,
                                                      L"SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction", true),
            0);
  auto engine = fixture.Engine(false);
  engine->SearchUnOptimizedItems();
  EXPECT_TRUE(ItemNamed(*engine, L"BootPartition").Optimized);
  EXPECT_FALSE(ItemNamed(*engine, L"ClearPagingFile").Optimized);
  EXPECT_TRUE(engine->Searched());
  // Count - 1 follows from BootPartition being the only optimized item.
  EXPECT_EQ(engine->UnOptCount(), engine->Count() - 1);
  ItemNamed(*engine, L"ClearPagingFile").Checked = false;
  // UnOptCountEx counts only checked unoptimized items, so unchecking one more item gives Count -
  // 2.
  EXPECT_EQ(engine->UnOptCountEx(), engine->Count() - 2);
  // Items bounds-checks both ends and answers nullptr instead of an item.
  EXPECT_EQ(engine->Items(-1), nullptr);
  EXPECT_EQ(engine->Items(engine->Count()), nullptr);
}

// -1 is the fallback handed to ReadRegInteger, so comparing against a real number fails when
// nothing usable is read.
int DwordOf(platform::HKey root, const std::wstring& key, const std::wstring& name) {
  return ReadRegInteger(root, key, name, true, -1);
}

// Nothing is loaded, so applying must create the values. The second argument of Optimize is false
// to apply and true to restore, throughout these tests.
TEST(OptApply, WritesTheDataAndTheMemoryDependentNumber) {
  TuneupFixture fixture({6, 1, 768});
  auto engine = fixture.Engine(false);
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"OptMemory"), false));
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"TimeOut"), false));
  engine->SearchUnOptimizedItems();
  EXPECT_TRUE(ItemNamed(*engine, L"OptMemory").Optimized);
  EXPECT_TRUE(ItemNamed(*engine, L"TimeOut").Optimized);
  // 67108864 is the same number as the dword 04000000 that the search table accepts for a 768 MiB
  // machine. Applying and searching therefore agree.
  EXPECT_EQ(DwordOf(platform::kHkeyLocalMachine,
                    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management", L"IoPageLockLimit"),
            67108864);
}

// Neither value has a journal record, because Optimize was never called with false. Restore falls
// back to the catalogue's default for Windows 6.1. That turns the string "0" into the dword 1, and
// it deletes the hover-time value, whose default is its absence.
TEST(OptRestore, NeverChangedValuesGetTheCatalogueDefaultOfTheRunningVersion) {
  TuneupFixture fixture({6, 1});
  fixture.Load(
      L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\FileSystem]\r\n"
      L"\"NtfsDisableLastAccessUpdate\"=\"0\"\r\n" +
      std::wstring(kAdvanced) + L"\"DesktopLivePreviewHoverTime\"=dword:00000000\r\n");
  auto engine = fixture.Engine(false);
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"OptFileSystem"), true));
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"AeroPeek"), true));
  EXPECT_EQ(DwordOf(platform::kHkeyLocalMachine, L"SYSTEM\\CurrentControlSet\\Control\\FileSystem",
                    L"NtfsDisableLastAccessUpdate"),
            1);
  EXPECT_FALSE(RegValueExists(platform::kHkeyCurrentUser,
                              L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced",
                              L"DesktopLivePreviewHoverTime"));
}

// What a fresh Windows (or Wine) profile holds of the touched keys: some
// values the catalogue sets already exist, some with the optimized data,
// some with another type; most do not exist at all.
std::wstring FreshMachine() {
  // The text includes an IoPageLockLimit stored as binary and a MenuShowDelay stored as a string.
  // It also has two values the catalogue never touches and an Explorer key with no values. A
  // byte-exact restore must give all of these back.
  return std::wstring(kDesktop) +
         L"\"MenuShowDelay\"=\"400\"\r\n\"ForegroundLockTimeout\"=dword:00000000\r\n\"AutoEndTasks\"=dword:00000000\r\n"
         L"\"Other\"=\"kept\"\r\n" +
         kMemory + L"\"ClearPageFileAtShutdown\"=dword:00000000\r\n\"IoPageLockLimit\"=hex:00,01\r\n" + kPrefetch +
         L"\"EnablePrefetcher\"=dword:00000003\r\n" +
         L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Session Manager]\r\n"
         L"\"AutoChkTimeOut\"=dword:0000000a\r\n" +
         L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\services\\Tcpip\\Parameters]\r\n\"Hostname\"=\"pc\"\r\n" +
         L"[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer]\r\n";
}

// A Windows version and SSD flag; each combination yields its own item list from the catalogue.
struct UndoCase {
  unsigned major, minor;
  bool ssd;
};

// Each version is listed without an SSD, and the versions that are also listed with one are run
// both ways.
const UndoCase kUndoCases[] = {{5, 0, false}, {5, 1, false}, {5, 1, true},   {6, 0, false}, {6, 1, false},
                               {6, 1, true},  {6, 2, true},  {10, 0, false}, {10, 0, true}};

std::string Name(const UndoCase& c) {
  return std::to_string(c.major) + "." + std::to_string(c.minor) + (c.ssd ? " SSD" : " no SSD");
}

// Every item is applied in index order, then a new engine restores them in reverse. The registry
// dump must match the pre-apply dump exactly. Keys and values created by the apply must be gone,
// and replaced data must come back with its original type and bytes.
TEST(OptUndo, SystemDefaultAfterOptimizeGivesBackEveryItemOfEveryVersionExactly) {
  for (const UndoCase& c : kUndoCases) {
    SCOPED_TRACE(Name(c));
    TuneupFixture fixture({c.major, c.minor, 768});
    fixture.Load(FreshMachine());
    const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
    auto engine = fixture.Engine(c.ssd);
    for (int i = 0; i < engine->Count(); ++i) ASSERT_TRUE(engine->Optimize(*engine->Items(i), false));
    engine->SearchUnOptimizedItems();
    // After applying everything, the search must agree that nothing is left to optimize.
    EXPECT_EQ(engine->UnOptCount(), 0);
    // Guards against a vacuous pass: the later equality would also hold if applying had written
    // nothing.
    ASSERT_NE(TuneupFixture::DumpRegistry(), before);
    // A new engine, as after a restart of the program: the journal is all
    // it knows of the previous state.
    engine = fixture.Engine(c.ssd);
    for (int i = engine->Count() - 1; i >= 0; --i) ASSERT_TRUE(engine->Optimize(*engine->Items(i), true));
    EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
    // Once every record has been undone, the journal file itself is removed.
    EXPECT_FALSE(std::filesystem::exists(fixture.DataPath() + kOptUndoJournalFile));
  }
}

// The SSD items are applied with an SSD present. RestoreAllItems then works from the journal and
// the catalogue, not from the listed items, so their records are undone by an engine built without
// an SSD.
TEST(OptUndo, RestoreAllItemsUndoesEveryRecordedValue) {
  TuneupFixture fixture({6, 1});
  fixture.Load(FreshMachine());
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  auto engine = fixture.Engine(true);
  for (int i = 0; i < engine->Count(); ++i) ASSERT_TRUE(engine->Optimize(*engine->Items(i), false));
  // Without an SSD the SSD items are not listed; their records still are.
  engine = fixture.Engine(false);
  EXPECT_TRUE(engine->RestoreAllItems(fixture.Catalogue()));
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
  // The engine keeps its item list after a full restore.
  EXPECT_GT(engine->Count(), 0);
}

// BootDelay and OptDiskSystem write a shared value. The first apply of BootDelay records the
// original data. The apply of OptDiskSystem and the second apply of BootDelay find that record and
// must not replace it with already-optimized data. Restoring OptDiskSystem and then BootDelay
// therefore both give back the original.
TEST(OptUndo, AValueSharedByTwoItemsKeepsItsFirstRecord) {
  TuneupFixture fixture({5, 1});
  fixture.Load(FreshMachine());
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  auto engine = fixture.Engine(false);
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"BootDelay"), false));
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"OptDiskSystem"), false));
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"BootDelay"), false));
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"OptDiskSystem"), true));
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, L"BootDelay"), true));
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
}

TEST(OptUndo, AWriteFailureLeavesTheJournalAbleToUndoWhatWasWritten) {
  // The store fails after 0, 1, 3, 7 or 20 writes. Failures therefore land at the very start,
  // inside early items and further along.
  for (std::uint32_t writes : {0u, 1u, 3u, 7u, 20u}) {
    SCOPED_TRACE(writes);
    TuneupFixture fixture({6, 1});
    fixture.Load(FreshMachine());
    const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
    auto engine = fixture.Engine(false);
    fixture.Machine().Store().FailWritesAfter(writes, platform::kErrorWriteFault);
    bool failed = false;
    // Optimize is called for every item even after a failure, and any false result is remembered.
    for (int i = 0; i < engine->Count(); ++i) failed |= !engine->Optimize(*engine->Items(i), false);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(engine->Errors().empty());
    fixture.Machine().Store().ClearWriteFault();
    // A new engine after the fault clears, so only the journal on disk records what reached the
    // registry.
    engine = fixture.Engine(false);
    for (int i = 0; i < engine->Count(); ++i) ASSERT_TRUE(engine->Optimize(*engine->Items(i), true));
    EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
  }
}

// The journal folder cannot be written. Optimize must fail before touching the registry, and the
// error must name the journal file. A change is never made without a record that could undo it.
TEST(OptUndo, NoRecordNoWrite) {
  TuneupFixture fixture({6, 1});
  fixture.Load(FreshMachine());
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  fixture.Machine().Facilities().hostFiles->FailWritesUnder(fixture.DataPath(), L"disk full");
  auto engine = fixture.Engine(false);
  EXPECT_FALSE(engine->Optimize(ItemNamed(*engine, L"TimeOut"), false));
  ASSERT_FALSE(engine->Errors().empty());
  EXPECT_NE(engine->Errors()[0].find(L"OptUndoJournal.txt"), std::wstring::npos);
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
}

TEST(OptUndo, ADamagedJournalStopsEveryChangeAndIsKept) {
  TuneupFixture fixture({6, 1});
  const std::string damaged = "Kelvara tune-up undo journal 1\r\nV\tHKEY_LOCAL_MACHINE\tbroken\r\n";
  const std::wstring path = fixture.DataPath() + kOptUndoJournalFile;
  { std::ofstream(std::filesystem::path(path), std::ios::binary) << damaged; }
  fixture.Load(FreshMachine());
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  auto engine = fixture.Engine(false);
  EXPECT_FALSE(engine->Optimize(ItemNamed(*engine, L"TimeOut"), false));
  EXPECT_FALSE(engine->Optimize(ItemNamed(*engine, L"ForeAppSpeed"), true));
  ASSERT_FALSE(engine->Errors().empty());
  EXPECT_NE(engine->Errors()[0].find(L"damaged at line 2"), std::wstring::npos);
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

// Round trip through the journal file. The key holds a backslash and a tab, and the value name
// holds escape-like text and CR LF. The data includes 0x00, 0x80 and 0xff bytes. Type 11 is stored
// and read back as given.
TEST(OptUndoJournal, KeepsNamesWithEscapesAndEveryByte) {
  TuneupFixture fixture;
  const std::wstring path = fixture.DataPath() + L"journal.txt";
  TOptUndoJournal journal(path);
  std::wstring error;
  // Load succeeds when the file does not exist yet.
  ASSERT_TRUE(journal.Load(error));
  const TOptValueRecord record{platform::kHkeyCurrentUser, L"A\\B\tC", L"v\\t\r\n", true, 11, {0, 1, 0xff, 0x80}};
  // The second argument lists keys marked as created. Both are read back at the end.
  ASSERT_TRUE(journal.Record(record, {L"A", L"A\\B\tC"}, error));
  // This key and value differ from the first record only in letter case. The journal treats them
  // as the same value and keeps the first record. So after reloading there is one value, with
  // Existed true and the original type and data.
  ASSERT_TRUE(journal.Record({platform::kHkeyCurrentUser, L"a\\b\tc", L"V\\T\r\n", false, 0, {}}, {}, error));
  TOptUndoJournal again(path);
  ASSERT_TRUE(again.Load(error));
  ASSERT_EQ(again.Values().size(), 1u);
  EXPECT_EQ(again.Values()[0].Key, record.Key);
  EXPECT_EQ(again.Values()[0].Value, record.Value);
  EXPECT_TRUE(again.Values()[0].Existed);
  EXPECT_EQ(again.Values()[0].Type, 11u);
  EXPECT_EQ(again.Values()[0].Data, record.Data);
  EXPECT_EQ(again.Keys().size(), 2u);
  // Created-key lookup ignores case: "a" matches the recorded "A".
  EXPECT_TRUE(again.IsCreatedKey(platform::kHkeyCurrentUser, L"a"));
}

}  // namespace
}  // namespace kelvara::test
