/*
 * Drives the main window TFrmKLV on an in-memory machine, with recording fakes for its view, its
 * scan and clean engines and its pages. The tests cover start-up, the first show, menus,
 * languages, skins and closing, and what reaches the configuration file. The fixture writes two
 * language files and sets the admin flag. Start builds the window, registers page factories and
 * named commands, then runs FormCreate. Exit runs FormClose and resets the shared configuration
 * object and language list, so the next fixture on the same platform starts the way a new process
 * would and reads what is on disk.
 */
#include "shell/uMain.h"

#include <gtest/gtest.h>

#include <ctime>
#include <cwchar>
#include <map>

#include "config/ConfigObject.h"
#include "config/ConfigTestPlatform.h"
#include "config/LangLookup.h"
#include "config/LanguageList.h"
#include "config/MemIniFile.h"
#include "config/UpdateCheckDue.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "registry/NefoRegistry.h"
#include "shell/UrlOverride.h"
#include "shell/uAbout.h"
#include "sysutil/AdminFlag.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {
namespace {

using test::ConfigTestPlatform;

// These folders are handed to the window. The configuration file and backup folder below are the
// paths the tests expect it to use under the application data folder.
constexpr wchar_t kProgram[] = L"C:\\Program Files\\Kelvara";
constexpr wchar_t kAppData[] = L"C:\\Users\\User\\AppData\\Roaming";
constexpr wchar_t kConfigFile[] = L"C:\\Users\\User\\AppData\\Roaming\\Kelvara\\Config.ini";
// Ends in a separator so file names can be appended directly; the folder itself is registered
// without it.
constexpr wchar_t kBackupDir[] = L"C:\\Users\\User\\AppData\\Roaming\\Kelvara\\Backup\\";

// The main window's controls: what was shown, asked and opened.
class RecordingMainView final : public TMainView {
 public:
  std::wstring title;
  std::map<std::wstring, std::wstring> texts, hints;
  std::map<std::wstring, bool> visible;
  std::vector<TColor> skinColors;
  std::vector<std::pair<int, int>> timers;
  std::vector<std::wstring> questions;
  // Returned from every ShowMessage, so a test picks one reply for all questions in a run.
  TModalResult answer = mrNo;
  std::vector<std::wstring> opened;
  std::vector<std::vector<TMenuEntry>> menus;
  int aboutShown = 0, colorPickerShown = 0, waits = 0, selectedPage = -1;
  TWindowState placement;
  // placement records what the window applied at start. exitPlacement is what CurrentPlacement
  // reports, and the end test expects it in the saved file.
  TWindowState exitPlacement;

  void SetTitle(const std::wstring& t) override { title = t; }
  void SetWindowFont(const TLanguageFont&) override {}
  // operator[] makes an unknown name read back as empty text, inserting an entry as a side effect.
  std::wstring ComponentText(const std::wstring& name) override { return texts[name]; }
  void SetComponentText(const std::wstring& name, const std::wstring& text) override { texts[name] = text; }
  void SetComponentHint(const std::wstring& name, const std::wstring& hint) override { hints[name] = hint; }
  void SetComponentVisible(const std::wstring& name, bool v) override { visible[name] = v; }
  void SelectPageButton(int page) override { selectedPage = page; }
  void ApplySkinColor(TColor color) override { skinColors.push_back(color); }
  void ApplyPlacement(const TWindowState& p) override { placement = p; }
  TWindowState CurrentPlacement() override { return exitPlacement; }
  void StartTimer(int timer, int ms) override { timers.emplace_back(timer, ms); }
  void StopTimer(int) override {}
  TModalResult ShowMessage(TMsgDlgType, const std::wstring& text, TMsgDlgButtons) override {
    questions.push_back(text);
    return answer;
  }
  void PopupMenu(const std::vector<TMenuEntry>& menu) override { menus.push_back(menu); }
  void OpenAddress(const std::wstring& address) override { opened.push_back(address); }
  void ShowAbout(const TFixedFileInfo&) override { ++aboutShown; }
  void ShowSelectColor() override { ++colorPickerShown; }
  void WaitForEngines() override { ++waits; }
  void TrimWorkingSet() override {}
};

// Tests set the scanning and cleaning flags directly. The counters show whether closing stopped a
// scan and whether the end freed the engines.
class FakeEngines final : public TEngineControl {
 public:
  bool scanning = false, cleaning = false;
  int stops = 0, frees = 0;
  bool IsScanning() override { return scanning; }
  bool IsCleaning() override { return cleaning; }
  void StopScan() override { ++stops; }
  void UnloadHivesAndFree() override { ++frees; }
};

// SaveAllChanges writes a marker straight into the configuration file, so the end test can see on
// disk that the window called it before the file was saved.
class RecordingPage final : public TMainPage {
 public:
  explicit RecordingPage(TConfig& config) : config_(config) {}
  void ShowPage(bool v) override { shown = v; }
  void LangChange() override { ++langChanges; }
  void SaveAllChanges() override { ConfigObject(config_.ConfigFile).WriteString(L"PageState", L"Saved", L"yes"); }
  [[nodiscard]] bool IsBusy() const override { return false; }
  bool shown = false;
  int langChanges = 0;

 private:
  TConfig& config_;
};

// One process of the interactive mode on the in-memory machine.
struct MainWindowFixture {
  // Both language files are UTF-16. Deutsch translates the Registry Cleaner and message buttons
  // and pmHelp but not the home-page entry, which lets the language test see English text kept for
  // anything untranslated.
  explicit MainWindowFixture(ConfigTestPlatform& p) : platform(p) {
    platform.files->folders.insert(kProgram);
    platform.files->folders.insert(std::wstring(kProgram) + L"\\Languages");
    platform.files->PutText(std::wstring(kProgram) + L"\\Languages\\English.ini",
                            test::Utf16File(L"[Lang]\r\nNativeLanguage=English\r\n[Translation]\r\nLangCode=0409\r\n"
                                            L"FrmKLV.btnregclean.caption=Registry Cleaner\r\n"));
    platform.files->PutText(std::wstring(kProgram) + L"\\Languages\\Deutsch.ini",
                            test::Utf16File(L"[Lang]\r\nNativeLanguage=Deutsch\r\n[Translation]\r\nLangCode=0407\r\n"
                                            L"FrmKLV.btnregclean.caption=Registry-Reiniger\r\npmHelp=Hilfe\r\n"
                                            L"FrmKLV.btnmessage.caption=Nachrichten\r\n"));
    platform.files->folders.insert(std::wstring(kAppData));
    SetIsAdmin(true);
  }
  TFrmKLV& Start(const std::vector<std::wstring>& args = {}) {
    // Creates a new window on each Start, so one fixture can run several processes one after
    // another.
    window = std::make_unique<TFrmKLV>(view, TMainFolders{kProgram, kAppData}, engines);
    // Only the indices a test put into pages are registered. Each factory stores the created
    // page's pointer over the nullptr placeholder, so an entry stays null if the window never
    // creates that page.
    for (const auto& [index, _] : pages) {
      window->RegisterPage(index, [this, index = index](TConfig& c) {
        auto page = std::make_unique<RecordingPage>(c);
        pages[index] = page.get();
        return page;
      });
    }
    // Each named command only records its name in ran, so tests can see which actions fired and in
    // what order.
    for (const auto& name : commands) window->SetCommand(name, [this, name] { ran.push_back(name); });
    window->FormCreate(args);
    return *window;
  }
  // Ends the process and forgets what it held in memory.
  int Exit() {
    // FormClose receives the current time; the end test places an old backup's creation time eight
    // days before it.
    const int code = window->FormClose(std::time(nullptr));
    ResetConfigObject();
    ResetLanguages();
    return code;
  }
  // Loads the configuration file afresh from the in-memory disk, so it shows only what was
  // actually written.
  [[nodiscard]] TMemIniFile OnDisk() const { return TMemIniFile::Load(kConfigFile); }

  ConfigTestPlatform& platform;
  RecordingMainView view;
  FakeEngines engines;
  std::map<int, RecordingPage*> pages;
  std::vector<std::wstring> commands;
  std::vector<std::wstring> ran;
  std::unique_ptr<TFrmKLV> window;
};

// No configuration file exists, so this is a first run. Only the registry cleaner page is
// registered, so its button alone is visible. Answering Yes to the first-run question runs
// FirstRunBackup, while the registered AutoUpdateCheck does not run.
TEST(MainWindow, AFreshMachineAsksTheFirstRunQuestionAndShowsOnlyTheExistingPages) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  f.pages[kRegistryCleanerPage] = nullptr;
  f.commands = {L"FirstRunBackup", L"AutoUpdateCheck"};
  f.view.answer = mrYes;
  TFrmKLV& w = f.Start();
  EXPECT_TRUE(w.FirstRun());
  EXPECT_EQ(f.view.title, L"Kelvara X");
  EXPECT_TRUE(f.view.visible[L"btnregclean"]);
  EXPECT_FALSE(f.view.visible[L"btnadv"]);
  EXPECT_FALSE(f.view.visible[L"btnsilm"]);
  EXPECT_FALSE(f.view.visible[L"btnsettings"]);
  EXPECT_EQ(f.view.texts[L"btnregclean"], L"Registry Cleaner");
  EXPECT_EQ(f.view.skinColors.back(), kSkinColorDefault);
  EXPECT_EQ(f.view.placement.Width, 900);
  EXPECT_FALSE(f.view.placement.HasPosition);
  w.FormShow();
  w.FormShow();  // the first show runs once
  // Two shows start only two timers: the first-run one at 200 ms and the deferred one at 1000 ms.
  ASSERT_EQ(f.view.timers.size(), 2u);
  EXPECT_EQ(f.view.timers[0], std::make_pair(kTimerFirstRun, 200));
  EXPECT_EQ(f.view.timers[1], std::make_pair(kTimerDeferred, 1000));
  EXPECT_EQ(w.CurrentPage(), kRegistryCleanerPage);
  EXPECT_TRUE(f.pages[kRegistryCleanerPage]->shown);
  w.TimerFired(kTimerFirstRun);
  ASSERT_EQ(f.view.questions.size(), 1u);
  EXPECT_TRUE(f.view.questions[0].starts_with(L"It appears that this is the first time"));
  EXPECT_EQ(f.ran, std::vector<std::wstring>{L"FirstRunBackup"});  // and no update check
  // The deferred timer sets showfeature to 1, which Exit must write as General/ShowFeature.
  w.TimerFired(kTimerDeferred);
  EXPECT_EQ(w.Config().showfeature, 1);
  EXPECT_EQ(f.Exit(), 0);
  EXPECT_TRUE(platform.files->FileExists(kConfigFile));
  EXPECT_EQ(f.OnDisk().ReadInteger(L"General", L"ShowFeature", 0), 1);
}

TEST(MainWindow, TheUpdateCheckRunsWhenDue) {
  struct Case {
    TCheckMode mode;
    double daysAgo;
    bool due;
  };
  // Boundary pairs with the last check on day 100: daily is due at 1 day and not at 0.9, weekly at
  // 7 and not 6.9, monthly at 30 and not 29, and ckNEVER is not due even after 1000 days.
  for (const auto& c : std::vector<Case>{{ckDAY, 0.9, false},
                                         {ckDAY, 1, true},
                                         {ckWEEK, 6.9, false},
                                         {ckWEEK, 7, true},
                                         {ckMONTH, 29, false},
                                         {ckMONTH, 30, true},
                                         {ckNEVER, 1000, false}}) {
    EXPECT_EQ(IsUpdateCheckDue(c.mode, 100, 100 + c.daysAgo), c.due) << c.mode << " " << c.daysAgo;
  }
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  f.commands = {L"AutoUpdateCheck", L"FirstRunBackup"};
  platform.files->folders.insert(std::wstring(kAppData) + L"\\Kelvara");
  // With an existing file whose settings make the check due, this is not a first run. The first
  // show runs only AutoUpdateCheck and stores a LastCheckTime later than StartDate.
  platform.files->PutText(kConfigFile, "[General]\r\nCheckNewVer=0\r\nLastCheck=\r\nStartDate=1000\r\n");
  TFrmKLV& w = f.Start();
  EXPECT_FALSE(w.FirstRun());
  w.FormShow();
  EXPECT_EQ(f.ran, std::vector<std::wstring>{L"AutoUpdateCheck"});
  EXPECT_GT(w.Config().LastCheckTime, 1000);
  EXPECT_EQ(f.view.timers.size(), 1u);  // no first-run question
}

TEST(MainWindow, TheNewsQueryStartsAtTheFirstShowOutsideTheRegionalEdition) {
  for (const bool regional : {false, true}) {
    SCOPED_TRACE(regional ? "regional edition" : "standard edition");
    ConfigTestPlatform platform;
    MainWindowFixture f(platform);
    f.commands = {L"NewsQuery", L"AutoUpdateCheck"};
    TFrmKLV& w = f.Start();
    ASSERT_TRUE(w.FirstRun());  // the news is asked for on a first run too, the update check is not
    // isJP is set after Start but before the first show, because the news query is decided at that
    // show; a second show does not run it again.
    w.Config().isJP = regional;
    w.FormShow();
    w.FormShow();
    EXPECT_EQ(f.ran, regional ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"NewsQuery"});
    f.Exit();
  }
}

TEST(MainWindow, TheReleaseNotesOfANewerBuildAreKeptForTheStartAfterTheUpdate) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  platform.files->folders.insert(std::wstring(kAppData) + L"\\Kelvara");
  TFrmKLV& w = f.Start();
  w.StoreVerInfo(L"https://k/notes/677");
  // On the disk at once: the updater may end this process.
  EXPECT_EQ(f.OnDisk().ReadString(L"Update", L"verinfo", L""), L"https://k/notes/677");
  f.Exit();

  // A second process on the same platform, started with "UP", opens the stored notes address at
  // its first show.
  MainWindowFixture after(platform);
  after.Start({L"UP"}).FormShow();
  EXPECT_EQ(after.view.opened, std::vector<std::wstring>{L"https://k/notes/677"});
  after.Exit();
}

TEST(MainWindow, TheMenuHasSixteenEntriesAndTheBusyRuleIsEvaluatedAtEachOpening) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  f.commands = {L"NefoSimpleButton1", L"btnrestore"};
  TFrmKLV& w = f.Start();
  const std::vector<std::wstring> names = {L"pmHelp",     L"pmforum", L"pmHome",
                                           L"pmContact",  L"N1",      L"pmPortable",
                                           L"pmCheckNew", L"N2",      L"NefoSimpleButton1",
                                           L"btnrestore", L"N2_",     L"pmLang",
                                           L"N3",         L"pmSkin",  L"N5",
                                           L"pmAbout"};
  ASSERT_EQ(w.Menu().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(w.Menu()[i].Name, names[i]);
  EXPECT_FALSE(w.Menu()[5].Available);  // no portable copy in this program yet
  EXPECT_TRUE(w.Menu()[8].Available);

  // Menu state is worked out at each opening. Opened while busy, NefoSimpleButton1, btnrestore and
  // pmLang (indices 8, 9 and 11) are disabled; opened while idle, all sixteen entries are enabled.
  w.SetBusy(true);
  w.btnmenuClick();
  w.SetBusy(false);
  w.btnmenuClick();
  ASSERT_EQ(f.view.menus.size(), 2u);
  for (int i = 0; i < 16; ++i) {
    const bool busyRule = i == 8 || i == 9 || i == 11;
    EXPECT_EQ(f.view.menus[0][i].Enabled, !busyRule) << i;
    EXPECT_TRUE(f.view.menus[1][i].Enabled) << i;
  }
  EXPECT_TRUE(f.view.menus[0][1].Visible);  // Forum outside the regional edition

  // While busy the backup, restore and language choices do nothing; links and about stay.
  w.SetBusy(true);
  w.MenuClick(L"NefoSimpleButton1");
  w.MenuClick(L"LangDeutsch");
  w.MenuClick(L"pmAbout");
  EXPECT_TRUE(f.ran.empty());
  EXPECT_EQ(w.Config().Lang, L"English");
  EXPECT_EQ(f.view.aboutShown, 1);
  w.SetBusy(false);
  // Once idle again, the restore command runs.
  w.MenuClick(L"btnrestore");
  EXPECT_EQ(f.ran, std::vector<std::wstring>{L"btnrestore"});
}

TEST(MainWindow, ALanguageChoiceRelocalisesTheWindowTheMenuAndTheCreatedPages) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  f.pages[kRegistryCleanerPage] = nullptr;
  f.pages[kTuneUpPage] = nullptr;
  TFrmKLV& w = f.Start();
  w.FormShow();
  // FindMenuEntry takes a non-const vector, so the const Menu() is cast; the test only reads
  // through the result.
  const TMenuEntry* languages = FindMenuEntry(const_cast<std::vector<TMenuEntry>&>(w.Menu()), L"pmLang");
  ASSERT_NE(languages, nullptr);
  ASSERT_EQ(languages->Items.size(), 3u);  // two languages and "Translate to.."
  EXPECT_EQ(languages->Items.back().Caption, L"Translate to..");
  // Counted before the click, so the check requires exactly one LangChange call on the created
  // page.
  const int before = f.pages[kRegistryCleanerPage]->langChanges;
  w.MenuClick(L"LangDeutsch");
  EXPECT_EQ(w.Config().Lang, L"Deutsch");
  EXPECT_EQ(f.view.texts[L"btnregclean"], L"Registry-Reiniger");
  EXPECT_EQ(f.view.texts[L"btnmessage"], L"Nachrichten");
  EXPECT_EQ(w.Menu()[0].Caption, L"Hilfe");
  EXPECT_EQ(w.Menu()[2].Caption, L"Home Page");  // untranslated: English
  EXPECT_EQ(f.pages[kRegistryCleanerPage]->langChanges, before + 1);
  EXPECT_EQ(f.pages.at(kTuneUpPage), nullptr);  // never created, so not localised
  // Only the item whose Hint is Deutsch may be checked; every other item, the last one included,
  // must be unchecked.
  for (const auto& item : FindMenuEntry(const_cast<std::vector<TMenuEntry>&>(w.Menu()), L"pmLang")->Items) {
    EXPECT_EQ(item.Checked, item.Hint == L"Deutsch");
  }
  f.Exit();
  EXPECT_EQ(f.OnDisk().ReadString(L"General", L"defaultlanguage", L""), L"Deutsch");
}

TEST(MainWindow, SkinsAreAppliedAndKeptAcrossAStart) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  TFrmKLV& w = f.Start();
  // Blue is applied at once, checked in the menu, and saved on exit as SkinColorIndex 1.
  w.MenuClick(L"SkinBlue");
  EXPECT_EQ(f.view.skinColors.back(), kSkinColorBlue);
  EXPECT_TRUE(FindMenuEntry(const_cast<std::vector<TMenuEntry>&>(w.Menu()), L"SkinBlue")->Checked);
  f.Exit();
  EXPECT_EQ(f.OnDisk().ReadInteger(L"Interface", L"SkinColorIndex", 0), 1);

  // Three more processes on the same platform check what the file carries. The second restores
  // blue at start. The third sees skCustom with blue as its colour. The fourth gets back the value
  // passed to SetCustomColor.
  MainWindowFixture second(platform);
  TFrmKLV& again = second.Start();
  EXPECT_EQ(again.SkinIndex(), skBlue);
  EXPECT_EQ(second.view.skinColors.back(), kSkinColorBlue);
  // Custom without a pick keeps the colour in use under index 3.
  again.MenuClick(L"SkinCustom");
  EXPECT_EQ(second.view.colorPickerShown, 1);
  second.Exit();
  MainWindowFixture third(platform);
  TFrmKLV& custom = third.Start();
  EXPECT_EQ(custom.SkinIndex(), skCustom);
  EXPECT_EQ(custom.SkinColor(), kSkinColorBlue);
  custom.SetCustomColor(0x00123456);
  third.Exit();
  MainWindowFixture fourth(platform);
  EXPECT_EQ(fourth.Start().SkinColor(), 0x00123456u);
}

TEST(MainWindow, ClosingDuringAScanAsksAndWaitsDuringACleanWaitsWithoutAsking) {
  struct Case {
    const char* name;
    bool scanning, cleaning;
    TModalResult answer;
    bool closes;
    int questions, stops, waits;
  };
  // Idle closes without asking. Scanning asks once: No keeps the window open and stops nothing,
  // while Yes stops the scan and waits for the engines. Cleaning waits without asking.
  for (const auto& c : std::vector<Case>{{"idle", false, false, mrNo, true, 0, 0, 0},
                                         {"scan, No", true, false, mrNo, false, 1, 0, 0},
                                         {"scan, Yes", true, false, mrYes, true, 1, 1, 1},
                                         {"clean", false, true, mrNo, true, 0, 0, 1}}) {
    SCOPED_TRACE(c.name);
    ConfigTestPlatform platform;
    MainWindowFixture f(platform);
    TFrmKLV& w = f.Start();
    f.engines.scanning = c.scanning;
    f.engines.cleaning = c.cleaning;
    f.view.answer = c.answer;
    EXPECT_EQ(w.FormCloseQuery(), c.closes);
    EXPECT_EQ(static_cast<int>(f.view.questions.size()), c.questions);
    EXPECT_EQ(f.engines.stops, c.stops);
    EXPECT_EQ(f.view.waits, c.waits);
    f.Exit();
  }
}

TEST(MainWindow, TheProgramEndSavesWhatThePagesAndTheRetentionWroteAndEndsWithZeroEvenWhenSavingFails) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  f.pages[kRegistryCleanerPage] = nullptr;
  const std::int64_t now = std::time(nullptr);
  platform.files->folders.insert(std::wstring(kAppData) + L"\\Kelvara");
  // Registers the backup folder without its trailing separator.
  platform.files->folders.insert(std::wstring(kBackupDir).substr(0, std::wcslen(kBackupDir) - 1));
  // The file holds ClearBackup=0 and one RestoreData entry whose backup file is eight days old.
  // Exit must delete both the file and the entry, free the engines once, write the page marker and
  // the exit placement, and return 0.
  platform.files->PutText(kConfigFile, "[General]\r\nClearBackup=0\r\n[RestoreData]\r\nPC 2020-1-2 3-4-5-6=4\r\n");
  const std::wstring old = std::wstring(kBackupDir) + L"PC 2020-1-2 3-4-5-6.reg";
  platform.files->PutText(old, "x");
  platform.files->creationTimes[old] = now - 8 * 86400;
  TFrmKLV& w = f.Start();
  w.FormShow();
  f.view.exitPlacement.HasPosition = true;
  f.view.exitPlacement.Left = 10;
  f.view.exitPlacement.Top = 20;
  f.view.exitPlacement.Width = 1000;
  f.view.exitPlacement.Height = 700;
  EXPECT_EQ(f.Exit(), 0);
  EXPECT_EQ(f.engines.frees, 1);
  const TMemIniFile disk = f.OnDisk();
  EXPECT_EQ(disk.ReadString(L"PageState", L"Saved", L""), L"yes");
  EXPECT_FALSE(platform.files->FileExists(old));
  EXPECT_FALSE(disk.ValueExists(L"RestoreData", L"PC 2020-1-2 3-4-5-6"));
  EXPECT_EQ(disk.ReadInteger(L"Interface", L"Width", 0), 1000);

  // A second run whose saves fail leaves that file as it was and still ends with 0.
  const std::string before = platform.files->Bytes(kConfigFile);
  MainWindowFixture g(platform);
  TFrmKLV& again = g.Start();
  again.MenuClick(L"SkinGreen");
  platform.files->failWrites = true;
  EXPECT_EQ(g.Exit(), 0);
  EXPECT_EQ(platform.files->Bytes(kConfigFile), before);
}

TEST(MainWindow, HelpAndOtherAddressesOpenTheirDefaultsWithoutOverrides) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  TFrmKLV& w = f.Start();
  // With no address overrides, the help key, the logo and Contact open the default addresses, in
  // click order.
  w.HelpKey();
  w.imglogoClick();
  w.MenuClick(L"pmContact");
  EXPECT_EQ(f.view.opened, (std::vector<std::wstring>{L"https://kelvara.org/help/", L"https://kelvara.org/",
                                                      L"https://kelvara.org/contact/"}));
}

TEST(MainWindow, AfterAnUpdateTheExistingUninstallEntryIsRewrittenAndTheNotesOpen) {
  ConfigTestPlatform platform;
  MainWindowFixture f(platform);
  // On 64-bit systems the path names the Wow6432Node branch explicitly, while the registry object
  // opens keys with the 64-bit view flag.
  const std::wstring key = std::wstring(IsWin64() ? L"SOFTWARE\\Wow6432Node" : L"SOFTWARE") +
                           L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvara_is1";
  TNefoRegistry registry(platform::kKeyAllAccess | platform::kKeyWow64_64Key);
  registry.SetRootKey(platform::kHkeyLocalMachine);
  // Deleted first, so the first start sees no uninstall entry whatever an earlier run left.
  registry.DeleteKey(key);
  // Without the entry nothing is created, and the notes open all the same.
  f.Start({L"UP"}).FormShow();
  EXPECT_FALSE(registry.KeyExists(key));
  EXPECT_EQ(f.view.opened, std::vector<std::wstring>{kUpdateNotesAddress});
  f.Exit();

  ASSERT_TRUE(registry.OpenKey(key, true));
  registry.WriteString(L"DisplayName", L"Kelvara 0.0");
  registry.CloseKey();
  f.view.opened.clear();
  // With the entry present, a start with lowercase "up" also counts as the update start, rewriting
  // DisplayName and DisplayVersion from the program's own version information.
  f.Start({L"up"}).FormShow();
  ASSERT_TRUE(registry.OpenKey(key, false));
  const std::wstring version = UninstallVersionText(ProgramVersionInfo());
  std::wstring name, shown;
  EXPECT_TRUE(registry.ReadString(L"DisplayName", name));
  EXPECT_TRUE(registry.ReadString(L"DisplayVersion", shown));
  EXPECT_EQ(name, L"Kelvara " + version);
  EXPECT_EQ(shown, version);
  registry.CloseKey();
  EXPECT_EQ(f.view.opened, std::vector<std::wstring>{kUpdateNotesAddress});
  f.Exit();
  // Deleted at the end, so later runs start without the entry.
  registry.DeleteKey(key);
}

TEST(MainWindow, VersionTexts) {
  TFixedFileInfo version;
  version.wFileVersionMS = 1;
  version.wFileVersionLS = 10;
  version.wProductVersionMS = 677;
  version.wProductVersionLS = 6;
  EXPECT_EQ(UninstallVersionText(version), L"10.16");
  EXPECT_EQ(TFrmAbout::VersionText(version), L"10.1.6.677");
  const TFixedFileInfo own = ProgramVersionInfo();
  EXPECT_EQ(TFrmAbout::VersionText(own), L"0.1.0.1");
}

}  // namespace
}  // namespace kelvara
