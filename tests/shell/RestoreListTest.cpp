// The backup list: which files it shows and how, the [RestoreData] key
// rule, removal and restore of per-fix backups, and restore points as
// Wine's System Restore reports them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/MemIniFile.h"
#include "platform/SnapshotTestFolder.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "repair/LocalTime.h"
#include "repair/SystemRestoreWorker.h"
#include "repair/USysRestoreFuns.h"
#include "shell/uRestore.h"

namespace kelvara::test {
namespace {

namespace fs = std::filesystem;

// Stands in for the restore window's view: it counts filled rows, records messages and
// full-restore files, and answers every confirmation with yes. It is also the thread target, and
// Send passes each message on to the window under test. For that reason window must be set before
// any worker posts, which Show does first.
class RecordingRestoreView final : public TRestoreView, public TMessageTarget {
 public:
  void FillRegistryList(const std::vector<TRestoreRow>& rows) override { registryRows = rows.size(); }
  void FillSystemList(const std::vector<TRestoreRow>& rows) override { systemRows = rows.size(); }
  void ShowBusyPanel(bool) override {}
  void EnableRestoreRemove(bool on) override { restoreRemoveEnabled = on; }
  void ShowInformation(const std::wstring& text) override { shown.push_back(L"info: " + text); }
  void ShowError(const std::wstring& text) override { shown.push_back(L"error: " + text); }
  bool AskConfirmation(const std::wstring&) override { return true; }
  void Hide() override {}
  void ShowAgain() override {}
  void Close() override { closed = true; }
  void RunFullRestore(const std::wstring&, const std::wstring& file) override { fullRestores.push_back(file); }
  std::int32_t RunSystemRestore(std::int64_t) override { return -1; }
  TMessageTarget& ThreadTarget() override { return *this; }
  std::intptr_t Send(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override { return window->Send(m, w, l); }

  TFrmRestore* window = nullptr;
  std::size_t registryRows = 0, systemRows = 0;
  bool restoreRemoveEnabled = false, closed = false;
  std::vector<std::wstring> shown, fullRestores;
};

// A minimal .reg file that sets value A under HKCU\Software\Back; Put writes it unless other text
// is given.
const char kBackupText[] =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Back]\r\n\"A\"=\"1\"\r\n";

class RestoreListTest : public ::testing::Test {
 protected:
  // Installs the snapshot platform so that file, process and System Restore calls reach fakes;
  // facilities_ keeps them reachable for scripting and inspection.
  void SetUp() override {
    platform::SnapshotSettings settings;
    facilities_ = platform::MakeSnapshotFacilities(std::move(settings));
    platform::Install(facilities_.Platform());
  }
  void Put(const fs::path& relative, const std::string& text = kBackupText) { folder_.File(relative, text); }
  // Strips the folder path and one separator, leaving names relative to the folder, such as
  // "Backup\x.reg".
  std::vector<std::wstring> Names(const std::vector<TRestoreRow>& rows) const {
    std::vector<std::wstring> names;
    for (const auto& row : rows) names.push_back(row.record->FileName.substr(folder_.Wide().size() + 1));
    return names;
  }
  // Restore points are loaded in the background, so waiting here makes both lists settled before
  // the rows are read.
  void Show(TFrmRestore& window) {
    view_.window = &window;
    window.path = folder_.Wide();
    window.FormShow();
    window.WaitForRestorePoints();
  }

  SnapshotTestFolder folder_;
  platform::SnapshotFacilities facilities_;
  RecordingRestoreView view_;
  TMemIniFile index_;
};

TEST_F(RestoreListTest, ListsBothFoldersByExactExtensionWithTypesAndProblems) {
  const std::wstring sep(1, platform::HostFiles().Separator());
  // Only the exact extensions .reg and .rbk are listed, including the file in the Backup
  // subfolder. .regx, .rbkz, .txt and the directory named folder.reg stay out.
  Put("PC 2026-1-2 3-4-5-6.reg");
  Put("abc.reg");
  Put("Full.rbk", "x");
  Put("Backup/PC 2026-1-3 1-1-1-1.reg");
  Put("x.regx");
  Put("y.rbkz");
  Put("notes.txt");
  fs::create_directories(folder_.Path() / "folder.reg");
  // A key is the file name without ".reg". abc.reg keeps its whole name, as RestoreDataKey at the
  // end of the next test also shows for seven characters against eight.
  index_.WriteInteger(L"RestoreData", L"PC 2026-1-2 3-4-5-6", 12);
  index_.WriteInteger(L"RestoreData", L"abc.reg", 7);  // seven characters: the whole name is the key
  index_.WriteInteger(L"RestoreData", L"PC 2026-1-3 1-1-1-1", 3);
  TFrmRestore window(view_, index_, folder_.Wide());
  Show(window);
  // Files made within one second: ties go by file name, descending.
  std::vector<std::wstring> expected = {L"abc.reg", L"PC 2026-1-2 3-4-5-6.reg", L"Full.rbk",
                                        L"Backup" + sep + L"PC 2026-1-3 1-1-1-1.reg"};
  std::vector<std::wstring> names = Names(window.RegistryRows());
  // All files share one timestamp second, so the list order is not asserted here; only which files
  // appear.
  std::sort(expected.begin(), expected.end());
  std::vector<std::wstring> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, expected);
  for (const auto& row : window.RegistryRows()) {
    const std::wstring name = row.record->FileName;
    // Column 2 is the problem count read from [RestoreData]. A file with no key, such as Full.rbk,
    // shows 0.
    const wchar_t* problems = EndsWithText(name, L"abc.reg")       ? L"7"
                              : EndsWithText(name, L"3-4-5-6.reg") ? L"12"
                              : EndsWithText(name, L"1-1-1-1.reg") ? L"3"
                                                                   : L"0";
    EXPECT_EQ(row.columns[2], problems) << ToUtf8(name);
    if (EndsWithText(name, L".rbk")) {
      EXPECT_EQ(row.columns[1], L"Manual bakup");
      EXPECT_EQ(row.columns[2], L"0");
    } else {
      EXPECT_EQ(row.columns[1], L"Automatic backup");
    }
  }
}

TEST_F(RestoreListTest, SortsNewestFirstAndTiesByNameDescending) {
  TRestoreDataList list;
  // d and b both have time 3 and fall in descending name order, then c at 2, then e and a at 1:
  // "dbcea".
  for (const auto& [time, name] :
       std::vector<std::pair<double, std::wstring>>{{1.0, L"a"}, {3.0, L"b"}, {2.0, L"c"}, {3.0, L"d"}, {1.0, L"e"}}) {
    auto d = std::make_unique<TRestoreData>();
    d->CreateTime = time;
    d->FileName = name;
    list.push_back(std::move(d));
  }
  SortNewestFirst(list);
  std::wstring order;
  for (const auto& d : list) order += d->FileName;
  EXPECT_EQ(order, L"dbcea");
  EXPECT_EQ(RestoreDataKey(L"abc.reg"), L"abc.reg");
  EXPECT_EQ(RestoreDataKey(L"abcd.reg"), L"abcd");
}

TEST_F(RestoreListTest, RemovalKeepsTheRowAndKeyOfAFileThatCannotBeDeleted) {
  Put("locked/PC 1.reg");
  Put("PC 2.reg");
  index_.WriteInteger(L"RestoreData", L"PC 1", 4);
  index_.WriteInteger(L"RestoreData", L"PC 2", 5);
  TFrmRestore window(view_, index_, folder_.Wide());
  Show(window);
  // The list of the folder "locked" is not shown; list it as the window's path.
  window.path = folder_.Wide("locked");
  window.Load();
  window.WaitForRestorePoints();
  ASSERT_EQ(window.RegistryRows().size(), 1u);
  // From here every write under "locked" fails, so deleting PC 1.reg fails; its row, its key and a
  // message naming the folder must all remain.
  facilities_.hostFiles->FailWritesUnder(folder_.Wide("locked"), L"Access is denied");
  window.lstsysItemClick({0});
  window.btnremoveClick();
  EXPECT_EQ(window.RegistryRows().size(), 1u);
  EXPECT_EQ(index_.ReadInteger(L"RestoreData", L"PC 1", 0), 4);
  ASSERT_EQ(view_.shown.size(), 1u);
  EXPECT_NE(view_.shown[0].find(folder_.Wide("locked")), std::wstring::npos) << ToUtf8(view_.shown[0]);

  window.path = folder_.Wide();
  window.Load();
  window.WaitForRestorePoints();
  ASSERT_EQ(window.RegistryRows().size(), 1u);
  // Removal of a file that is already gone still counts, so the row and the key go; the default 0
  // from ReadInteger shows the key was deleted.
  fs::remove(folder_.Path() / "PC 2.reg");  // gone meanwhile: the row and key still go
  window.lstsysItemClick({0});
  window.btnremoveClick();
  EXPECT_TRUE(window.RegistryRows().empty());
  EXPECT_EQ(index_.ReadInteger(L"RestoreData", L"PC 2", 0), 0);
}

TEST_F(RestoreListTest, ABackupFolderFileThatDeletesIsNotRestored) {
  // One file deletes a key ([-...]) and the other deletes a value ("A"=-). Both sit in the backup
  // folder, yet each must be refused with one message and without launching any process.
  Put("fix.reg", "Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Back]\r\n");
  Put("fix2.reg", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Back]\r\n\"A\"=-\r\n");
  for (const char* name : {"fix.reg", "fix2.reg"}) {
    TFrmRestore window(view_, index_, folder_.Wide());
    Show(window);
    window.path = folder_.Wide();
    std::size_t at = 0;
    for (; at < window.RegistryRows().size(); ++at) {
      // Either separator is accepted because file names carry the host's separator.
      if (EndsWithText(window.RegistryRows()[at].record->FileName, FromUtf8(std::string("/") + name)) ||
          EndsWithText(window.RegistryRows()[at].record->FileName, FromUtf8(std::string("\\") + name)))
        break;
    }
    ASSERT_LT(at, window.RegistryRows().size());
    // Clearing first means the single message counted is the one this restore produced.
    view_.shown.clear();
    window.lstsysItemClick({at});
    window.btnrestoreClick();
    ASSERT_EQ(view_.shown.size(), 1u) << name;
    EXPECT_NE(view_.shown[0].find(L"not one of the program's backups"), std::wstring::npos) << ToUtf8(view_.shown[0]);
    EXPECT_TRUE(facilities_.process->RunCalls().empty());
  }
}

// Wine's System Restore: one placeholder point with empty fields, methods
// that return no out-object.
platform::SystemRestoreScript WineScript() {
  // Scripts Wine's behaviour: the client loads, setting a point fails with status 1058, and
  // listing succeeds but returns a single all-default point.
  platform::SystemRestoreScript script;
  script.clientLoads = true;
  script.setResult.succeeded = false;
  script.setResult.status = 1058;  // switched off
  script.listSucceeds = true;
  script.points.push_back(platform::RestorePointRecord{});
  return script;
}

// Records every message sent to it, keeping wParam as a signed code and lParam as the mark, so the
// worker's close hint can be checked.
class HintRecorder final : public TMessageTarget {
 public:
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    closes.push_back({message, static_cast<std::int32_t>(wParam), lParam});
    return 0;
  }
  struct Close {
    std::uint32_t message;
    std::int32_t code;
    std::intptr_t mark;
  };
  std::vector<Close> closes;
};

TEST_F(RestoreListTest, WinesPlaceholderIsNoPointAndCreationFailsWithoutCrashing) {
  facilities_.systemRestore->SetScript(WineScript());
  std::vector<TRestorePointInfo> points;
  // Listing succeeds, yet the placeholder point is dropped, leaving no points.
  EXPECT_TRUE(ListRestorePoints(points));
  EXPECT_TRUE(points.empty());
  HintRecorder hint;
  {
    // The worker sits in its own block, so it is destroyed before hint.closes is read.
    TSystemRestoreWorker worker(wtCreate, kRestorePointDescription, &hint, 0);
    worker.Start();
  }
  ASSERT_FALSE(hint.closes.empty());
  EXPECT_EQ(hint.closes[0].message, WM_CLOSE_HINT);
  EXPECT_EQ(hint.closes[0].code, -1);
  EXPECT_EQ(hint.closes[0].mark, kHintCloseMark);
  // The failed creation is reported with code -1, and its status text is just the number.
  EXPECT_EQ(GetRestoreStatusText(hint.closes[0].code), L"-1");
  // A point that no listing showed is never handed to SRRemoveRestorePoint.
  EXPECT_EQ(SRRemoveRestorePoint(42), 13u);
  for (const auto& call : facilities_.systemRestore->Calls())
    EXPECT_EQ(call.find(L"RemoveRestorePoint"), std::wstring::npos) << ToUtf8(call);
  // Enable always names the drive.
  bool enableSeen = false;
  for (const auto& call : facilities_.systemRestore->Calls()) enableSeen = enableSeen || call == L"Enable()";
  EXPECT_TRUE(enableSeen);
}

TEST_F(RestoreListTest, RestorePointsAreListedAndRemovedWhenShown) {
  platform::SystemRestoreScript script = WineScript();
  // These points are added after the placeholder. The point whose second field is 13 is not
  // listed, so with the placeholder also dropped only sequence numbers 7 and 9 remain. 9 comes
  // first because its date is a day later.
  script.points.push_back({L"Created by Kelvara", 0, 100, 7, L"20260102030405.000000+060"});
  script.points.push_back({L"Cancelled", 13, 100, 8, L"20260102030405.000000+060"});
  script.points.push_back({L"Later", 0, 100, 9, L"20260103030405.000000+000"});
  facilities_.systemRestore->SetScript(script);
  TFrmRestore window(view_, index_, folder_.Wide());
  Show(window);
  ASSERT_EQ(window.SystemRows().size(), 2u);
  EXPECT_EQ(window.SystemRows()[0].record->SequenceNumber, 9);
  EXPECT_EQ(window.SystemRows()[1].record->Dec, L"Created by Kelvara");
  // Switches removal to the System Restore list; row 1 is point 7, so point 9 stays.
  window.btnSysBKSelect();
  window.lstsysItemClick({1});
  window.btnremoveClick();
  ASSERT_EQ(window.SystemRows().size(), 1u);
  EXPECT_EQ(window.SystemRows()[0].record->SequenceNumber, 9);
}

TEST(CimDateTimeTest, ReadsTheOffsetAndRefusesOtherText) {
  // 03:04:05 at +060 minutes equals 02:04:05 at +000, so both parse to the same time.
  const auto withOffset = ParseCimDateTime(L"20260102030405.000000+060");
  const auto utc = ParseCimDateTime(L"20260102020405.000000+000");
  ASSERT_TRUE(withOffset && utc);
  EXPECT_NEAR(*withOffset, *utc, 1e-6);
  // Asterisks in the fraction and offset are accepted, not refused.
  EXPECT_TRUE(ParseCimDateTime(L"20260102030405.******+***"));
  for (const wchar_t* bad :
       {L"", L"2026", L"20261302030405.000000+000", L"20260102030405.000000 000", L"2026010203040x.000000+000"}) {
    EXPECT_FALSE(ParseCimDateTime(bad)) << ToUtf8(bad);
  }
}

}  // namespace
}  // namespace kelvara::test
