/*
 * Exercises the registry scanner engine over a registry built from .reg text by the shared scan
 * fixture. Most tests give the scanner their own category blocks (an estimate callback and a rules
 * callback that reports keys and adds results), pick categories with AddScanType, hand it a
 * recording message target through SetParWin and call Execute. The target collects every message
 * and finding for the assertions. A scanner is given its target before Execute and detached from
 * it before the target goes out of scope. Further tests drive the exported setup functions, the
 * category names and the user-profile list with its hive loading.
 */
#include "scanner/RegScanner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "registry/RegFun.h"
#include "registry/RegistryException.h"
#include "scanner/RegScannerExport.h"
#include "scanner/ScanCategories.h"
#include "scanner/UserProfiles.h"
#include "support/ScanFixture.h"

namespace kelvara {
namespace {

using platform::kHkeyCurrentUser;
using platform::kHkeyLocalMachine;
using test::Location;
using test::RecordingTarget;
using test::ScanFixture;

// Three keys. App has Path, a value named by three blanks and mail.eml. Second has A and B. The
// CLSID key nested under CLSID exists only to be matched by a built-in pattern. The rules below
// report value names whether or not the key holds them.
const wchar_t kMachine[] =
    L"Windows Registry Editor Version 5.00\r\n\r\n"
    L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App]\r\n\"Path\"=\"C:\\\\gone.exe\"\r\n\"   \"=\"blank\"\r\n"
    L"\"mail.eml\"=\"x\"\r\n\r\n"
    L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\CLSID\\x]\r\n\r\n"
    L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Second]\r\n\"A\"=\"1\"\r\n\"B\"=\"2\"\r\n";

// A rule of the test's own: reports every value of the given keys, the
// even-numbered ones as safe, and watches for a stop between values.
TCategoryBlock ValuesRule(std::vector<std::wstring> keys, bool coversOtherUsers = false) {
  TCategoryBlock block;
  // The estimate counts keys, not the five values per key: two keys give 2.
  block.estimate = [n = keys.size()](TRegScanner&) { return static_cast<std::int64_t>(n); };
  // Every result is placed under HKEY_LOCAL_MACHINE and tagged with the profile context's user
  // name.
  block.rules = [keys](TRegScanner& s, const TProfileContext& ctx) {
    bool safe = true;
    for (const auto& key : keys) {
      for (const auto* value : {L"Path", L"   ", L"mail.eml", L"A", L"B"}) {
        // Aborted is checked before each value, so a stop raised from a message handler cuts the
        // rule short. With a stop on the first finding, exactly one result is added.
        if (s.Aborted()) return;
        s.ReportKey(key, true);
        s.AddResult(kHkeyLocalMachine, key, value, L"data", rfValue, _SoftWare, safe, L"reason", ctx.userName);
        // The flag flips across keys as well, not per key. With two keys, App's Path (the first
        // value) is safe and Second's Path (the sixth) is unsafe.
        safe = !safe;
      }
    }
  };
  // Every caller here keeps the default of false.
  block.coversOtherUsers = coversOtherUsers;
  return block;
}

// Records a scan and tells when it has finished, for scans on a worker.
struct FinishRecordingTarget : RecordingTarget {
  using RecordingTarget::RecordingTarget;
  // The flag is atomic because a threaded scan sends from the worker while the test thread spins
  // on it.
  std::atomic<bool> finished{false};
  std::intptr_t Send(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
    RecordingTarget::Send(m, w, l);
    // The code arrives in the wParam slot; every other code leaves the flag as it is.
    if (w == SCAN_FINISHED) finished = true;
    return 0;
  }
};

class ScannerTest : public ::testing::Test {
 protected:
  // Runs before each test, so every scanner sees the same three keys.
  void SetUp() override { fixture.LoadReg(kMachine); }

  std::vector<TResultData> Scan(TRegScanner& s) {
    RecordingTarget target(&s);
    // The target is local to this helper, so the scanner is detached from it before the helper
    // returns. Execute runs here on the calling thread.
    s.SetParWin(&target);
    s.Execute();
    s.SetParWin(nullptr);
    // Messages are kept for tests that count codes; the findings are returned.
    messages = target.messages;
    return target.findings;
  }

  ScanFixture fixture;
  std::vector<RecordingTarget::Message> messages;
};

TEST_F(ScannerTest, ExclusionsMatchAnywhereInTheLocationText) {
  struct Case {
    std::vector<std::wstring> patterns;
    std::vector<std::wstring> expected;
  };
  const std::wstring app = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App";
  const std::wstring second = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Second";
  // A missing value of an existing key is still a writable location.
  const std::vector<std::wstring> appAll = {app + L"\\Path", app, app + L"\\A", app + L"\\B"};
  const std::vector<std::wstring> secondAll = {second + L"\\Path", second, second + L"\\A", second + L"\\B"};
  std::vector<std::wstring> everything = appAll;
  everything.insert(everything.end(), secondAll.begin(), secondAll.end());
  std::vector<std::wstring> appAndSecondKey = appAll;
  appAndSecondKey.push_back(second);
  // Worked cases. "vendor\\APP" matches App's locations in any case, leaving Second's four.
  // "second\\?" needs one more character after the backslash, so it removes Second's value
  // locations but keeps the bare key reported for the blank name. The empty pattern matches
  // everything.
  const Case cases[] = {
      // The built-in "*.eml" removes a value name containing ".eml"; a
      // value of blanks is reported with the empty name.
      {{}, everything},
      {{L"vendor\\APP"}, secondAll},
      {{L"second\\?"}, appAndSecondKey},
      {{L""}, {}},
  };
  for (const auto& c : cases) {
    TRegScanner s;
    s.SetCategoryBlock(_SoftWare, ValuesRule({L"SOFTWARE\\Vendor\\App", L"SOFTWARE\\Vendor\\Second"}));
    s.AddScanType(_SoftWare);
    s.SetExcluded(c.patterns);
    std::vector<std::wstring> got;
    for (const auto& f : Scan(s)) got.push_back(Location(f));
    // Only the first pattern is printed; each case holds at most one.
    EXPECT_EQ(got, c.expected) << (c.patterns.empty() ? "" : ToUtf8(c.patterns[0]));
  }
}

TEST_F(ScannerTest, BuiltInPatternOfClsidUnderClsidExcludesTheKey) {
  TRegScanner s;
  TCategoryBlock block;
  block.rules = [](TRegScanner& scanner, const TProfileContext&) {
    scanner.AddResult(platform::kHkeyClassesRoot, L"CLSID\\CLSID\\x", L"", L"", rfKey, _ACTIVEX, true, L"r", L"");
  };
  s.SetCategoryBlock(_ACTIVEX, block);
  // _ACTIVEX is not among the categories that run without administrator rights, so rights are
  // granted first. The result under HKEY_CLASSES_ROOT is then dropped by a built-in pattern.
  s.SetIsAdmin(true);
  s.AddScanType(_ACTIVEX);
  EXPECT_TRUE(Scan(s).empty());
  // The built-in patterns stay in the excluded list after the run: 44 of them when the test added
  // none of its own.
  EXPECT_EQ(s.Excluded().size(), 44u);
}

TEST_F(ScannerTest, SafeLevelDropsUnsafeFindingsAndUserDefaultsToRunningUser) {
  // Second's values alternate safe and unsafe over Path, blanks, mail.eml, A and B. With mail.eml
  // excluded that leaves four findings, and the safe level keeps only Path and B.
  for (const TScanLevel level : {slNormal, slSafe}) {
    TRegScanner s;
    s.SetCategoryBlock(_SoftWare, ValuesRule({L"SOFTWARE\\Vendor\\Second"}));
    s.AddScanType(_SoftWare);
    s.SetScanLevel(level);
    const auto found = Scan(s);
    ASSERT_EQ(found.size(), level == slSafe ? 2u : 4u);
    // No user was chosen, so results carry the running user's name. The first finding is reported
    // safe but still arrives unchecked.
    EXPECT_EQ(found[0].User, L"User");
    EXPECT_FALSE(found[0].Checked);
  }
}

TEST_F(ScannerTest, ScanIdsAndStatusRules) {
  TRegScanner s;
  s.AddScanType(_None);
  s.AddScanType(_MRU);
  s.AddScanType(_MRU);
  // Three additions leave two IDs, with _MRU at index 1. An index below zero or past the end reads
  // as _None.
  EXPECT_EQ(s.ScanIDCount(), 2);
  EXPECT_EQ(s.GetScanID(-1), _None);
  EXPECT_EQ(s.GetScanID(2), _None);
  EXPECT_EQ(s.GetScanID(1), _MRU);
  // Stop(true) without a worker thread is a stop.
  s.Stop(true);
  EXPECT_EQ(s.Status(), SAborted);
  // A later Execute resets the status, so the earlier stop does not carry into the run.
  Scan(s);
  EXPECT_EQ(s.Status(), SStop);
}

TEST_F(ScannerTest, ExecuteWhileBusyDoesNothing) {
  TRegScanner s;
  int nested = 0;
  TCategoryBlock block;
  block.rules = [&](TRegScanner& scanner, const TProfileContext&) {
    // Both calls come while the scan is running and must return without starting another. The rule
    // body runs once, and only one SCAN_STARTED is sent.
    scanner.Execute();
    scanner.Start();
    ++nested;
  };
  s.SetCategoryBlock(_MRU, block);
  s.AddScanType(_MRU);
  Scan(s);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const auto& m) { return m.code == SCAN_STARTED; }), 1);
}

// The steps of a category are counted on the worker, so a window's timer
// can read them without a message per key.
TEST_F(ScannerTest, StepCountCountsStepKeysOfTheRunningCategory) {
  TRegScanner s;
  std::vector<std::int64_t> seen;
  TCategoryBlock block;
  block.rules = [&](TRegScanner& scanner, const TProfileContext&) {
    // The count is recorded at entry and exit. Only the two reports passed true count as steps,
    // and the count restarts at zero for the next category, giving 0, 2, 0, 2.
    seen.push_back(scanner.StepCount());
    scanner.ReportKey(L"SOFTWARE\\A", true);
    scanner.ReportKey(L"SOFTWARE\\A\\shown only", false);
    scanner.ReportKey(L"SOFTWARE\\B", true);
    seen.push_back(scanner.StepCount());
  };
  s.SetCategoryBlock(_MRU, block);
  s.SetCategoryBlock(_StartMenu, block);
  s.AddScanType(_MRU);
  s.AddScanType(_StartMenu);
  Scan(s);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 2, 0, 2}));
  // The current key is the last one reported by the last category.
  EXPECT_EQ(s.CurKey(), L"SOFTWARE\\B");
}

TEST_F(ScannerTest, WithoutAdministratorRightsWholeAdminCategoriesSendNothing) {
  TRegScanner s;
  // Every category is requested. The ten expected are those that run without administrator rights;
  // the others do not even send their SCAN_CATEGORY message.
  for (int i = 0; i < kScanTypeCount; ++i) s.AddScanType(static_cast<TScanType>(i));
  s.SetIsAdmin(false);
  Scan(s);
  std::vector<std::intptr_t> categories;
  for (const auto& m : messages) {
    if (m.code == SCAN_CATEGORY) categories.push_back(m.lParam);
  }
  const std::vector<std::intptr_t> expected = {_SoftWare,  _AppPath, _FileType, _MRU,   _Uninstall,
                                               _StartMenu, _Startup, _Sound,    _IEUrl, _MUICache};
  EXPECT_EQ(categories, expected);
}

TEST_F(ScannerTest, StopDuringACategoryEndsAbortedWithoutLaterFindings) {
  TRegScanner s;
  auto block = ValuesRule({L"SOFTWARE\\Vendor\\App", L"SOFTWARE\\Vendor\\Second"});
  s.SetCategoryBlock(_SoftWare, block);
  s.SetCategoryBlock(_Uninstall, block);
  s.AddScanType(_SoftWare);
  s.AddScanType(_Uninstall);
  // Stops from inside the message handler on the first finding, on the scanning thread itself, so
  // the rule sees Aborted before its next value.
  struct StopAtFirst : RecordingTarget {
    using RecordingTarget::RecordingTarget;
    TRegScanner* engine = nullptr;
    std::intptr_t Send(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
      RecordingTarget::Send(m, w, l);
      if (w == SCAN_FOUND) engine->Stop(false);
      return 0;
    }
  } target(&s);
  // The engine pointer is filled in after the target is built.
  target.engine = &s;
  s.SetParWin(&target);
  s.Execute();
  EXPECT_EQ(target.findings.size(), 1u);
  EXPECT_EQ(s.Status(), SAborted);
  ASSERT_FALSE(target.messages.empty());
  EXPECT_EQ(target.messages.back().code, SCAN_FINISHED);
  // Only _SoftWare began; after the stop, _Uninstall never sends its category message.
  EXPECT_EQ(std::count_if(target.messages.begin(), target.messages.end(),
                          [](const auto& m) { return m.code == SCAN_CATEGORY; }),
            1);
}

TEST_F(ScannerTest, ThreadedScanSendsTheSameSequenceAndStableCurrentData) {
  // Builds one trace from every message code with its lParam, then every finding's location, so an
  // unthreaded run and a threaded run can be compared whole.
  auto run = [&](bool threaded) {
    TRegScanner s;
    s.SetCategoryBlock(_SoftWare, ValuesRule({L"SOFTWARE\\Vendor\\App", L"SOFTWARE\\Vendor\\Second"}));
    s.AddScanType(_SoftWare);
    s.AddScanType(_SoftWare);
    s.SetThreaded(threaded);
    FinishRecordingTarget target(&s);
    s.SetParWin(&target);
    // The wait below ends at once when Execute has already run the scan to SCAN_FINISHED.
    // Otherwise it waits for the worker's final message.
    s.Execute();
    while (!target.finished) std::this_thread::yield();
    std::vector<std::wstring> trace;
    for (const auto& m : target.messages) trace.push_back(std::to_wstring(m.code) + L":" + std::to_wstring(m.lParam));
    for (const auto& f : target.findings) trace.push_back(Location(f));
    return trace;
  };
  const auto plain = run(false);
  EXPECT_EQ(run(true), plain);
  // Guards against both runs agreeing on an almost empty trace.
  EXPECT_GT(plain.size(), 10u);
}

// A registry error abandons its category only; running out of memory (the
// store failing to allocate a key's handle in the middle of a rule) ends
// the run there, as an incomplete one naming the category it lost, on a
// worker thread as without one.
TEST_F(ScannerTest, OutOfMemoryEndsTheRunButARegistryErrorLosesOnlyItsCategory) {
  // Both modes must end the same way, so the whole scenario runs once unthreaded and once on a
  // worker.
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
    TRegScanner s;
    TCategoryBlock registryError;
    registryError.rules = [](TRegScanner&, const TProfileContext&) { throw ERegistryException(L"cannot write"); };
    TCategoryBlock exhausted = ValuesRule({L"SOFTWARE\\Vendor\\App"});
    // The original rules are captured by value before exhausted.rules is replaced; a rule that
    // called exhausted.rules would call itself. The fault is armed only when this category starts,
    // so _MRU and _SoftWare run against a working store.
    exhausted.rules = [this, rules = exhausted.rules](TRegScanner& scanner, const TProfileContext& ctx) {
      fixture.Store().FailAllocationsAfter(2);
      rules(scanner, ctx);
    };
    s.SetCategoryBlock(_MRU, registryError);
    s.SetCategoryBlock(_SoftWare, ValuesRule({L"SOFTWARE\\Vendor\\Second"}));
    s.SetCategoryBlock(_Uninstall, exhausted);
    s.SetCategoryBlock(_StartMenu, ValuesRule({L"SOFTWARE\\Vendor\\Second"}));
    // The order matters: _MRU fails with a registry error, _SoftWare then runs normally,
    // _Uninstall runs out of memory, and _StartMenu must never begin.
    for (const TScanType c : {_MRU, _SoftWare, _Uninstall, _StartMenu}) s.AddScanType(c);
    s.SetThreaded(threaded);
    FinishRecordingTarget target(&s);
    s.SetParWin(&target);
    s.Execute();
    while (!target.finished) std::this_thread::yield();
    // The fault is cleared so the second run can allocate handles again.
    fixture.Store().ClearAllocationFault();

    std::vector<std::intptr_t> categories;
    for (const auto& m : target.messages) {
      if (m.code == SCAN_CATEGORY) categories.push_back(m.lParam);
    }
    // _StartMenu is absent because the memory failure ends every category after it.
    EXPECT_EQ(categories, (std::vector<std::intptr_t>{_MRU, _SoftWare, _Uninstall}));
    // Second's four (its ".eml" value is ignored), then App's two before
    // the third key opened failed.
    EXPECT_EQ(target.findings.size(), 6U);
    EXPECT_EQ(target.messages.back().code, SCAN_FINISHED);
    EXPECT_EQ(s.Status(), SAborted);
    EXPECT_TRUE(s.RanOutOfMemory());
    EXPECT_EQ(s.LostCategory(), _Uninstall);

    // The next run starts clean.
    s.SetCategoryBlock(_Uninstall, ValuesRule({L"SOFTWARE\\Vendor\\App"}));
    // Unthreaded again, so Execute finishes before the checks. The target stays attached until the
    // end of the iteration and is detached before it is destroyed.
    s.SetThreaded(false);
    s.Execute();
    EXPECT_EQ(s.Status(), SStop);
    EXPECT_FALSE(s.RanOutOfMemory());
    EXPECT_EQ(s.LostCategory(), _None);
    s.SetParWin(nullptr);
  }
}

TEST_F(ScannerTest, ExportFunctionsCopyTheConfiguration) {
  TConfig config;
  TEntry mru;
  mru.ScanID = _MRU;
  config.ScanTypes = {&mru};
  config.ThreadMode = false;
  config.ScanLevel = slSafe;
  config.ExList = {L"a", L"b"};
  RecordingTarget target;
  config.ParWinHandle = &target;
  // SetupScanner copies the configuration into the single scanner that Scanner returns. ThreadMode
  // false makes StartScan run to its end before it returns.
  ASSERT_TRUE(SetupScanner(config));
  TRegScanner* s = Scanner();
  ASSERT_NE(s, nullptr);
  target.Watch(s);
  EXPECT_EQ(s->ScanIDCount(), 1);
  EXPECT_EQ(s->ScanLevel(), slSafe);
  EXPECT_EQ(s->Excluded(), config.ExList);
  StartScan();
  EXPECT_EQ(GetScanStatus(), SStop);
  // The scan appends the 44 built-in patterns to the two configured ones, 46 in all. A second
  // SetupScanner on the same scanner puts the list back to the configured two.
  EXPECT_EQ(s->Excluded().size(), 46u);
  ASSERT_TRUE(SetupScanner(config));
  EXPECT_EQ(s->Excluded().size(), 2u);
  // Once the scanner is freed, the status reads SStop and the key count reads 0.
  FreeScanner();
  EXPECT_EQ(GetScanStatus(), SStop);
  EXPECT_EQ(GetKeyCount(), 0);
}

TEST(ScanCategoriesTest, NamesAndKeys) {
  ScanFixture fixture;
  EXPECT_EQ(GetScanTypeName(_FWALL), L"Firewall Settings");
  EXPECT_EQ(GetScanTypeName(_None), L"");
  // Keys are looked up in any case: "firewall" finds _FWALL. An unknown key gives _None, whose
  // name is empty.
  EXPECT_EQ(ScanTypeFromKey(L"firewall"), _FWALL);
  EXPECT_EQ(ScanTypeFromKey(L"ContextMenu"), _ContextMenu);
  EXPECT_EQ(ScanTypeFromKey(L"nothing"), _None);
}

// Four profiles: the system account S-1-5-18, then three user SIDs. One of them has an unexpanded
// %SystemDrive% home.
const wchar_t kProfiles[] =
    L"Windows Registry Editor Version 5.00\r\n\r\n"
    L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-18]\r\n"
    L"\"ProfileImagePath\"=\"C:\\\\Windows\\\\system32\\\\config\\\\systemprofile\"\r\n\r\n"
    L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1001]\r\n"
    L"\"ProfileImagePath\"=\"C:\\\\Users\\\\User\"\r\n\r\n"
    L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1002]\r\n"
    L"\"ProfileImagePath\"=\"%SystemDrive%\\\\Users\\\\Other\"\r\n\r\n"
    L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1003]\r\n"
    L"\"ProfileImagePath\"=\"C:\\\\Users\\\\Gone\"\r\n";

TEST(UserProfilesTest, ListSkipsServiceAccountsAndUnknownSidsAndKnowsTheRunningUser) {
  // Only 1001 and 1002 resolve to account names, so S-1-5-18 and 1003 are left out. The running
  // user "user" matches "USER" without regard to case, which makes that profile current and
  // checked.
  ScanFixture fixture([](platform::SnapshotSettings& s) {
    s.system.userName = L"user";
    s.system.accounts[L"S-1-5-21-1-2-3-1001"] = L"USER";
    s.system.accounts[L"S-1-5-21-1-2-3-1002"] = L"Other";
  });
  fixture.LoadReg(kProfiles);
  LoadUserList();
  ASSERT_EQ(UserList().size(), 2u);
  EXPECT_EQ(UserList()[0].UserName, L"USER");
  EXPECT_TRUE(UserList()[0].IsCurUser);
  EXPECT_TRUE(UserList()[0].Checked);
  // The home directory is kept as written, with %SystemDrive% unexpanded.
  EXPECT_EQ(UserList()[1].HomeDir, L"%SystemDrive%\\Users\\Other");
  EXPECT_FALSE(UserList()[1].IsCurUser);
  EXPECT_FALSE(UserList()[1].Checked);
  // A SID string cut off after "S-1-" is rejected.
  EXPECT_FALSE(StringToSid(L"S-1-"));
  EXPECT_TRUE(StringToSid(L"S-1-5-18"));
}

TEST(UserProfilesTest, HivesOfCheckedProfilesLoadOnceAndUnloadQuietly) {
  ScanFixture fixture([](platform::SnapshotSettings& s) {
    s.system.accounts[L"S-1-5-21-1-2-3-1002"] = L"Other";
    s.system.accounts[L"S-1-5-21-1-2-3-1003"] = L"Gone";
  });
  fixture.LoadReg(kProfiles);
  // Only Other's hive file exists. Gone's profile is listed, but its hive cannot be loaded, and
  // LoadUserHives must pass over it without failing.
  ASSERT_EQ(fixture.Store().RegisterHiveFile(L"%SystemDrive%\\Users\\Other\\NtUser.dat"), 0);
  LoadUserList();
  ASSERT_EQ(UserList().size(), 2u);
  // Neither profile is the running user's, so both are checked by hand before their hives are
  // loaded.
  for (auto& u : UserList()) u.Checked = true;
  LoadUserHives();
  EXPECT_TRUE(RegKeyExistsEx(platform::kHkeyUsers, L"S-1-5-21-1-2-3-1002", true));
  EXPECT_FALSE(RegKeyExistsEx(platform::kHkeyUsers, L"S-1-5-21-1-2-3-1003", true));
  // Already present: not loaded a second time, no failure.
  LoadUserHives();
  UnloadUserHives();
  EXPECT_FALSE(RegKeyExistsEx(platform::kHkeyUsers, L"S-1-5-21-1-2-3-1002", true));
  UnloadUserHives();
  // The context is taken after the hives are unloaded. For Gone (1003, second in the list) it
  // addresses HKEY_USERS under the SID followed by a backslash, with allowPercent false.
  const TProfileContext other = ProfileContext(UserList()[1]);
  EXPECT_EQ(other.root, platform::kHkeyUsers);
  EXPECT_EQ(other.prefix, L"S-1-5-21-1-2-3-1003\\");
  EXPECT_FALSE(other.allowPercent);
}

}  // namespace
}  // namespace kelvara
