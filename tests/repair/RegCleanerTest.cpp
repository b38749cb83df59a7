// The cleaner's run: what it removes, counts, lists and logs, its
// notifications, its backup name, and a clean that cannot back up first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "CleanFixture.h"
#include "platform/Text.h"
#include "registry/RegFun.h"
#include "registry/RegPaths.h"
#include "repair/BackupName.h"
#include "repair/RegCleaner.h"

namespace kelvara::test {
namespace {

using platform::kHkeyCurrentUser;

// The tree the cleaner works on. Dead has a sub-key, and Values has a bad, a good and a default
// value. Shared has a value whose name is a file path, Trailing has an empty sub-key, and Node and
// Unchecked have one value each.
constexpr wchar_t kRegistry[] =
    LR"(
[$\Dead]
"x"="1"
[$\Dead\Child]
"y"="2"
[$\Values]
"Bad"="C:\\missing.exe"
"Good"="C:\\Windows\\notepad.exe"
@="default"
[$\Shared]
"C:\\gone.dll"=dword:00000001
[$\Trailing]
[$\Trailing\Sub]
[$\Node]
"n"="n"
[$\Unchecked]
"u"="u"
)";

// What one run leaves: the counts, the failure list, every notification, and the findings reported
// as removed, as pointers into the caller's list.
struct CleanRun {
  TCleanKeyInfo info;
  std::vector<std::wstring> failList;
  std::vector<CleanTarget::Message> messages;
  std::vector<const TResultData*> removed;
};

// Runs `given` or a fresh cleaner synchronously, with backups going to <folder>\Backup and the app
// path set to the fixture folder, where the error log is later read. The target is detached
// afterwards because it is local to this call.
CleanRun Clean(const CleanFixture& fixture, std::vector<TResultData>& findings, bool createData,
               TRegCleaner* given = nullptr) {
  TRegCleaner local;
  TRegCleaner& cleaner = given != nullptr ? *given : local;
  CleanTarget target;
  cleaner.SetParWin(&target);
  cleaner.SetEntriesList(Pointers(findings));
  cleaner.SetCreateData(createData);
  cleaner.SetAppPath(fixture.Folder().wstring());
  cleaner.SetBackupPath((fixture.Folder() / "Backup").wstring());
  cleaner.Execute();
  EXPECT_FALSE(cleaner.Busy());
  cleaner.SetParWin(nullptr);
  return {cleaner.DelInfo(), cleaner.FailList(), target.messages, cleaner.RemovedEntries()};
}

// With no value name this tests the key, otherwise the named value, where an empty name is the
// default value.
bool Has(const CleanFixture& fixture, const std::wstring& key, const wchar_t* value = nullptr) {
  const std::wstring path = fixture.Key(key);
  return value == nullptr ? RegKeyExistsEx(kHkeyCurrentUser, path) : RegValueExistsEx(kHkeyCurrentUser, path, value);
}

TEST(RegCleaner, RemovesCheckedEntriesAndCountsThem) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  // Nine findings: two unsafe ones, a default value given by an empty name, trailing backslashes
  // on Shared and Trailing\Sub, a node, an unchecked key, and two locations that do not exist.
  std::vector<TResultData> findings{
      Finding(fixture.Key(L"Dead"), L"", rfKey),
      Finding(fixture.Key(L"Values"), L"Bad", rfValue, true, false),
      Finding(fixture.Key(L"Values"), L"", rfValue),
      Finding(fixture.Key(L"Shared") + L"\\", L"C:\\gone.dll", rfValue),
      Finding(fixture.Key(L"Trailing\\Sub") + L"\\", L"", rfKey, true, false),
      Finding(fixture.Key(L"Node"), L"", rfNode),
      Finding(fixture.Key(L"Unchecked"), L"", rfKey, false),
      Finding(fixture.Key(L"Removed meanwhile"), L"", rfKey),
      Finding(fixture.Key(L"Values"), L"Removed meanwhile", rfValue),
  };
  TRegCleaner cleaner;
  const CleanRun run = Clean(fixture, findings, false, &cleaner);

  EXPECT_FALSE(Has(fixture, L"Dead"));
  EXPECT_FALSE(Has(fixture, L"Values", L"Bad"));
  EXPECT_FALSE(Has(fixture, L"Values", L""));
  EXPECT_TRUE(Has(fixture, L"Values", L"Good"));
  EXPECT_FALSE(Has(fixture, L"Shared", L"C:\\gone.dll"));
  EXPECT_FALSE(Has(fixture, L"Trailing\\Sub"));
  EXPECT_TRUE(Has(fixture, L"Trailing"));
  EXPECT_TRUE(Has(fixture, L"Node", L"n"));
  EXPECT_TRUE(Has(fixture, L"Unchecked", L"u"));

  // The totals count the eight checked findings, and neither the node nor the missing locations is
  // a failure. SafeKeys 6 and UnSafeKeys 2 split them by SafeToFix.
  EXPECT_EQ(run.info.TotalKeys, 8);
  EXPECT_EQ(run.info.SafeKeys, 6);
  EXPECT_EQ(run.info.UnSafeKeys, 2);
  EXPECT_EQ(run.info.FailRemove, 0);
  EXPECT_TRUE(run.failList.empty());
  EXPECT_EQ(cleaner.CurProcessCount(), 8);
  // The list is walked from its last entry to its first.
  EXPECT_EQ(cleaner.CurEntry().key, fixture.Key(L"Dead"));
  // Without a backup there are three notifications: start, one action with daClean, and finish.
  ASSERT_EQ(run.messages.size(), 3u);
  EXPECT_EQ(run.messages[0].code, CLEAN_STARTED);
  EXPECT_EQ(run.messages[1].code, CLEAN_ACTION);
  EXPECT_EQ(run.messages[1].lParam, daClean);
  EXPECT_EQ(run.messages[2].code, CLEAN_FINISHED);
  EXPECT_FALSE(std::filesystem::exists(fixture.Folder() / "Backup")) << "no backup was asked for";
}

TEST(RegCleaner, ABackupRunNamesItsFileAndARunWithoutOneKeepsTheName) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  std::vector<TResultData> first{Finding(fixture.Key(L"Dead"), L"", rfKey)};
  TRegCleaner cleaner;
  const CleanRun run = Clean(fixture, first, true, &cleaner);
  // With a backup, an action with daBack comes before the one with daClean, for four notifications
  // in all.
  ASSERT_EQ(run.messages.size(), 4u);
  EXPECT_EQ(run.messages[1].code, CLEAN_ACTION);
  EXPECT_EQ(run.messages[1].lParam, daBack);
  EXPECT_EQ(run.messages[2].lParam, daClean);

  const std::wstring name = cleaner.BackupFile();
  const std::wstring computer = GetRegComputerName();
  // The name is the computer name and a space, when there is a computer name. Then come the date
  // and time without leading zeros, and milliseconds of up to three digits. The file <name>.reg
  // lies in the Backup folder.
  ASSERT_TRUE(StartsWithText(name, computer.empty() ? L"" : computer + L" ")) << ToUtf8(name);
  const std::wregex stamp(
      LR"(([1-9]\d{3})-([1-9]\d?)-([1-9]\d?) (0|[1-9]\d?)-(0|[1-9]\d?)-(0|[1-9]\d?)-(0|[1-9]\d{0,2}))");
  EXPECT_TRUE(std::regex_match(name.substr(computer.empty() ? 0 : computer.size() + 1), stamp)) << ToUtf8(name);
  EXPECT_TRUE(std::filesystem::exists(fixture.Folder() / "Backup" / (name + L".reg")));
  EXPECT_TRUE(cleaner.BackupError().empty());

  // A second run without a backup still cleans, and the name of the last backup remains.
  std::vector<TResultData> second{Finding(fixture.Key(L"Node"), L"", rfKey)};
  Clean(fixture, second, false, &cleaner);
  EXPECT_FALSE(Has(fixture, L"Node"));
  EXPECT_EQ(cleaner.BackupFile(), name);
}

// Two cleans in one millisecond would share a name: the later backup takes
// the next free one and never replaces the earlier file, also when the two
// cleans run in two processes (the name is claimed by creating its file).
TEST(BackupName, ANameTakenByAnotherBackupIsNotGivenAgain) {
  CleanFixture fixture;
  const std::filesystem::path folder = fixture.Folder() / "Backup";
  std::filesystem::create_directories(folder);
  // Each round first makes a file under the current name, so the claim must step past it. Files
  // from earlier rounds stay, so later claims meet more taken names.
  for (int i = 0; i < 20; ++i) {
    const std::wstring taken = NewBackupName();
    std::ofstream(folder / (taken + L".reg")) << "an earlier backup";
    const std::wstring name = ClaimBackupName((folder / "").wstring(), L".reg");
    EXPECT_NE(name, taken);
    EXPECT_EQ(ReadText((folder / (taken + L".reg")).wstring()), L"an earlier backup");
    // The name is claimed at once: the next clean cannot be given it.
    EXPECT_TRUE(std::filesystem::exists(folder / (name + L".reg"))) << ToUtf8(name);
  }
}

TEST(BackupName, IsTheComputerNameAndTheTimeWithoutLeadingZeros) {
  // The fields run in order year, month, day, hour, minute, second, millisecond, as the expected
  // names show.
  const TDateTimeParts time{2019, 5, 3, 14, 7, 9, 45};
  EXPECT_EQ(MakeBackupName(L"PC-1", time), L"PC-1 2019-5-3 14-7-9-45");
  EXPECT_EQ(MakeBackupName(L"", time), L"2019-5-3 14-7-9-45");
  EXPECT_EQ(MakeBackupName(L"X", {2020, 12, 31, 0, 0, 0, 0}), L"X 2020-12-31 0-0-0-0");
}

// The five lines of each record of an error log.
void ExpectRecords(const std::wstring& logFile, const std::vector<std::pair<std::wstring, std::wstring>>& records) {
  // Each record is five lines: a time line, 71 '=', "Key: " with the path, "Reason: " followed by
  // the reason and possibly more text, and 71 '-'. The number of records must match exactly.
  const std::vector<std::wstring> lines = Lines(ReadText(logFile));
  ASSERT_EQ(lines.size(), records.size() * 5) << ToUtf8(ReadText(logFile));
  const std::wregex time(LR"(Time: \d{1,2}:\d\d:\d\d Problems:)");
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i * 5], time)) << ToUtf8(lines[i * 5]);
    EXPECT_EQ(lines[i * 5 + 1], std::wstring(71, L'='));
    EXPECT_EQ(lines[i * 5 + 2], L"Key: " + records[i].first);
    EXPECT_EQ(lines[i * 5 + 3].substr(0, 8 + records[i].second.size()), L"Reason: " + records[i].second);
    EXPECT_EQ(lines[i * 5 + 4], std::wstring(71, L'-'));
  }
}

TEST(RegCleaner, NeverDeletesARootAndLogsTheFailureAfterEarlierRecords) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  const std::wstring log = fixture.PathIn(L"Errorlog.txt");
  // An empty key, a lone backslash and a value in an empty key all address the hive root itself.
  std::vector<TResultData> findings{Finding(L"", L"", rfKey), Finding(L"\\", L"", rfKey), Finding(L"", L"v", rfValue)};
  const std::vector<std::wstring> before = fixture.Dump();
  // Two runs with fresh cleaners. The tree must stay unchanged, and the log keeps the first run's
  // records, six in all.
  Clean(fixture, findings, false);
  const CleanRun run = Clean(fixture, findings, false);
  EXPECT_EQ(fixture.Dump(), before);
  // The counts are of the second run only: all three fail, and none counts as safe or unsafe.
  EXPECT_EQ(run.info.TotalKeys, 3);
  EXPECT_EQ(run.info.FailRemove, 3);
  EXPECT_EQ(run.info.SafeKeys + run.info.UnSafeKeys, 0);
  // Entries come in reverse list order. The value's path joins the hive, the empty key and the
  // name "v" with backslashes, giving two backslashes in a row.
  EXPECT_EQ(run.failList,
            (std::vector<std::wstring>{L"HKEY_CURRENT_USER\\\\v", L"HKEY_CURRENT_USER\\", L"HKEY_CURRENT_USER\\"}));
  const std::pair<std::wstring, std::wstring> value{L"HKEY_CURRENT_USER\\\\v", L"Remove value failed."};
  const std::pair<std::wstring, std::wstring> key{L"HKEY_CURRENT_USER\\", L"Remove Key failed."};
  ExpectRecords(log, {value, key, key, value, key, key});
}

TEST(RegCleaner, RefusedLocationsFailAndAreListed) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  platform::RegistryStore& store = fixture.Snapshot().Store();
  // Writes are refused in Dead\Child and Values, so removing Dead fails at its sub-key and both
  // values of Values fail. Trailing is removed despite its value name.
  ASSERT_EQ(store.SetWritesRefused(kHkeyCurrentUser, fixture.Key(L"Dead\\Child"), true), 0);
  ASSERT_EQ(store.SetWritesRefused(kHkeyCurrentUser, fixture.Key(L"Values"), true), 0);
  // A whole-key finding may name the value that made it one, as the
  // service findings do; that changes neither its removal nor its record.
  std::vector<TResultData> findings{
      Finding(fixture.Key(L"Trailing") + L"\\", L"ImagePath", rfKey),
      Finding(fixture.Key(L"Dead"), L"ImagePath", rfKey),
      Finding(fixture.Key(L"Values"), L"Bad", rfValue),
      Finding(fixture.Key(L"Values"), L"", rfValue),
  };
  const CleanRun run = Clean(fixture, findings, false);
  EXPECT_EQ(run.info.FailRemove, 3);
  EXPECT_EQ(run.removed, std::vector<const TResultData*>{&findings[0]});
  const std::wstring root = L"HKEY_CURRENT_USER\\";
  // The list gives the default value as the bare key path, while the log gives the path with a
  // trailing backslash. Both run from the last finding to the first.
  EXPECT_EQ(run.failList, (std::vector<std::wstring>{root + fixture.Key(L"Values"), root + fixture.Key(L"Values\\Bad"),
                                                     root + fixture.Key(L"Dead")}));
  ExpectRecords(fixture.PathIn(L"Errorlog.txt"), {{root + fixture.Key(L"Values") + L"\\", L"Remove value failed."},
                                                  {root + fixture.Key(L"Values\\Bad"), L"Remove value failed."},
                                                  {root + fixture.Key(L"Dead"), L"Remove Key failed."}});
  EXPECT_TRUE(Has(fixture, L"Dead\\Child"));
  EXPECT_TRUE(Has(fixture, L"Values", L"Bad"));
}

TEST(RegCleaner, AValueInAKeyThatRefusesReadingIsNotTakenForRemoved) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  // With reads refused the value cannot be seen, so its removal counts as a failure rather than as
  // already gone. The refusal is lifted before the check so Has can read the value.
  ASSERT_EQ(fixture.Snapshot().Store().SetReadsRefused(kHkeyCurrentUser, fixture.Key(L"Values"), true), 0);
  std::vector<TResultData> findings{Finding(fixture.Key(L"Values"), L"Bad", rfValue)};
  const CleanRun run = Clean(fixture, findings, false);
  EXPECT_EQ(run.info.FailRemove, 1);
  ASSERT_EQ(fixture.Snapshot().Store().SetReadsRefused(kHkeyCurrentUser, fixture.Key(L"Values"), false), 0);
  EXPECT_TRUE(Has(fixture, L"Values", L"Bad"));
}

// A backup that cannot be written stops the clean before any removal.
void ExpectNothingRemoved(const CleanFixture& fixture, const std::function<void()>& breakBackup,
                          const std::function<void()>& repair = {}, bool logWritable = true) {
  // Breaks the backup, runs a clean with a backup, lifts the fault with `repair`, then compares
  // dumps. The two checked findings each count as a failure, with none safe or unsafe. Nothing is
  // reported removed and no backup name is kept, and the unchecked finding is not counted.
  // `logWritable` false skips the log check for a run whose log cannot be written.
  const std::vector<std::wstring> before = fixture.Dump();
  std::vector<TResultData> findings{
      Finding(fixture.Key(L"Dead"), L"", rfKey),
      Finding(fixture.Key(L"Values"), L"Bad", rfValue, true, false),
      Finding(fixture.Key(L"Unchecked"), L"", rfKey, false),
  };
  breakBackup();
  TRegCleaner cleaner;
  const CleanRun run = Clean(fixture, findings, true, &cleaner);
  if (repair) repair();
  EXPECT_EQ(fixture.Dump(), before);
  EXPECT_EQ(run.info.TotalKeys, 2);
  EXPECT_EQ(run.info.FailRemove, 2);
  EXPECT_EQ(run.info.SafeKeys + run.info.UnSafeKeys, 0);
  EXPECT_TRUE(run.removed.empty());
  const std::wstring root = L"HKEY_CURRENT_USER\\";
  EXPECT_EQ(run.failList, (std::vector<std::wstring>{root + fixture.Key(L"Values\\Bad"), root + fixture.Key(L"Dead")}));
  EXPECT_FALSE(cleaner.BackupError().empty());
  EXPECT_TRUE(cleaner.BackupFile().empty());
  // There are four notifications, the last CLEAN_FINISHED, even though the clean stopped before
  // removing anything.
  ASSERT_EQ(run.messages.size(), 4u);
  EXPECT_EQ(run.messages[3].code, CLEAN_FINISHED);
  if (!logWritable) return;
  const std::wstring log = ReadText(fixture.PathIn(L"Errorlog.txt"));
  // Each failure's reason carries the backup error after the usual text.
  EXPECT_NE(
      log.find(L"Reason: Remove Key failed. Nothing was removed because the backup failed: " + cleaner.BackupError()),
      std::wstring::npos)
      << ToUtf8(log);
}

TEST(RegCleaner, RemovesNothingWhenTheBackupFolderCannotBeCreated) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  // A plain file named Backup stands where the folder must be made.
  ExpectNothingRemoved(fixture, [&] { std::ofstream(fixture.Folder() / "Backup") << "a file in the way"; });
}

TEST(RegCleaner, RemovesNothingWhenTheBackupFolderRefusesWrites) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  auto& files = *fixture.Snapshot().Facilities().hostFiles;
  // Writes under the Backup folder fail with a permission error until the faults are cleared.
  ExpectNothingRemoved(
      fixture, [&] { files.FailWritesUnder((fixture.Folder() / "Backup").wstring(), L"Permission denied"); },
      [&] { files.ClearFaults(); });
}

TEST(RegCleaner, RemovesNothingWhenTheDiskIsFullDuringTheBackup) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  auto& files = *fixture.Snapshot().Facilities().hostFiles;
  // The disk fills after 64 bytes, so the log cannot be written either. The Backup folder may
  // exist but must hold nothing afterwards, not even the file that claimed the name.
  ExpectNothingRemoved(
      fixture, [&] { files.FillDiskAfter(64); }, [&] { files.ClearFaults(); }, false);
  EXPECT_TRUE(std::filesystem::is_empty(fixture.Folder() / "Backup")) << "no partial or temporary file is left";
}

TEST(RegCleaner, AStopDuringTheBackupRemovesNothingAndTheNextRunCleans) {
  CleanFixture fixture;
  fixture.Load(kRegistry);
  const std::vector<std::wstring> before = fixture.Dump();
  std::vector<TResultData> findings{Finding(fixture.Key(L"Dead"), L"", rfKey)};
  TRegCleaner cleaner;
  CleanTarget target;
  // Stops the cleaner from inside the notification that announces the backup step.
  target.onMessage = [&](std::uintptr_t code) {
    if (code == CLEAN_ACTION && cleaner.CurAction() == daBack) cleaner.Stop();
  };
  cleaner.SetParWin(&target);
  cleaner.SetEntriesList(Pointers(findings));
  cleaner.SetCreateData(true);
  cleaner.SetBackupPath((fixture.Folder() / "Backup").wstring());
  cleaner.Execute();
  EXPECT_EQ(fixture.Dump(), before);
  // A stopped run counts nothing, unlike a failed backup, which counts each checked finding as
  // failed.
  EXPECT_EQ(cleaner.DelInfo().TotalKeys, 0);
  EXPECT_TRUE(cleaner.BackupFile().empty());
  EXPECT_EQ(target.messages.back().code, CLEAN_FINISHED);

  // The same cleaner, run again without the stop, backs up and removes.
  target.onMessage = nullptr;
  cleaner.Execute();
  EXPECT_FALSE(Has(fixture, L"Dead"));
  EXPECT_EQ(cleaner.DelInfo().TotalKeys, 1);
  EXPECT_FALSE(cleaner.BackupFile().empty());
}

}  // namespace
}  // namespace kelvara::test
