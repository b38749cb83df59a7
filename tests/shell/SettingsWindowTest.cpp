// The settings window and its General, User and Auto Run pages: loading,
// the control rules, the pages made on first visit, OK saving the visited
// pages in order, Cancel saving nothing, and the mends (a blank backup
// folder restores the default, a relative one is refused; "All users" adds
// only missing names; the shortcut is made without a missing icon and a
// failure is shown).
#include <gtest/gtest.h>

#include "config/ConfigTestPlatform.h"
#include "config/LanguageList.h"
#include "platform/snapshot/SnapshotProcess.h"
#include "scanner/UserProfiles.h"
#include "shell/uSettings.h"
#include "sysutil/AdminFlag.h"

namespace kelvara {
namespace {

using test::ConfigTestPlatform;

// The shortcut path is the desktop folder plus the shortcut name, and the icon lies in the program
// folder; the autorun cases compare against both.
constexpr wchar_t kProgram[] = L"C:\\Program Files\\Kelvara\\";
constexpr wchar_t kDesktop[] = L"C:\\Users\\User\\Desktop";
constexpr wchar_t kLink[] = L"C:\\Users\\User\\Desktop\\Clean Registry - 1 Click.lnk";
constexpr wchar_t kIcon[] = L"C:\\Program Files\\Kelvara\\1c.ico";

// Keeps the low byte of each character; used only for ASCII trace labels.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Records what the General page sends to its view; BrowseForFolder returns whatever the test put
// in browsed.
class RecordingGeneralView final : public TGeneralView {
 public:
  void SetCaptions(const std::wstring& backupBox, const std::wstring& browse, const std::wstring& checkNow,
                   const std::wstring& translate) override {
    captions = backupBox + L"|" + browse + L"|" + checkNow + L"|" + translate;
  }
  void FillCheckModes(const std::vector<std::wstring>& items, int selected) override {
    modes = items;
    mode = selected;
  }
  void FillLanguages(const std::vector<std::wstring>& names, int selected) override {
    languages = names;
    language = selected;
  }
  void SetBackupChecked(bool checked) override { backup = checked; }
  void SetBackupPath(const std::wstring& text) override { path = text; }
  std::wstring BrowseForFolder() override { return browsed; }
  void OpenAddress(const std::wstring& address) override { opened.push_back(address); }
  void ShowError(const std::wstring& text) override { errors.push_back(text); }

  std::wstring captions, path, browsed;
  std::vector<std::wstring> modes, languages, opened, errors;
  int mode = -1, language = -1;
  bool backup = false;
};

// AddUser records each row as its name plus "+" for checked or "-" for unchecked, so a whole list
// compares as one vector.
class RecordingUsersView final : public TUsersView {
 public:
  void SetCaptions(const std::wstring& current, const std::wstring& all, const std::wstring& selected) override {
    captions = current + L"|" + all + L"|" + selected;
  }
  void AddUser(const std::wstring& name, bool checked) override { users.push_back(name + (checked ? L"+" : L"-")); }
  void SetChoice(TUsersChoice c) override { choice = c; }
  void SetChoicesEnabled(bool all, bool selected) override {
    allEnabled = all;
    selectedEnabled = selected;
  }
  void SetListEnabled(bool enabled) override { listEnabled = enabled; }

  std::wstring captions;
  std::vector<std::wstring> users;
  TUsersChoice choice = TUsersChoice::AllUsers;
  bool allEnabled = false, selectedEnabled = false, listEnabled = false;
};

// The third caption is not recorded; the test compares only the other three.
class RecordingAutorunView final : public TAutorunView {
 public:
  void SetCaptions(const std::wstring& shortcut, const std::wstring& title, const std::wstring&,
                   const std::wstring& help) override {
    captions = shortcut + L"|" + title + L"|" + help;
  }
  void SetShortcutChecked(bool box) override { checked = box; }
  void OpenAddress(const std::wstring& address) override { opened.push_back(address); }
  void ShowError(const std::wstring& text) override { errors.push_back(text); }

  std::wstring captions;
  bool checked = false;
  std::vector<std::wstring> opened, errors;
};

// Lets the Exclusion page run with no dialogs: every query returns an empty string and every
// display call does nothing.
class NullExclusionView final : public TExclusionView {
 public:
  void SetCaptions(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override {}
  void AddRow(const std::wstring&) override {}
  void DeleteRow(std::size_t) override {}
  void SetRemoveEnabled(bool) override {}
  void SetExportEnabled(bool) override {}
  std::wstring InputQuery(const std::wstring&, const std::wstring&) override { return {}; }
  std::wstring AskSaveFile(const std::wstring&, const std::wstring&) override { return {}; }
  std::wstring AskOpenFile(const std::wstring&) override { return {}; }
  void ShowError(const std::wstring&) override {}
  void ShowInformation(const std::wstring&) override {}
};

// Each page accessor records its page name in made, which shows when the settings window first
// builds that page and that it builds it only once.
class RecordingSettingsView final : public TSettingsView {
 public:
  void SetCaptions(const std::wstring& generalTab, const std::wstring& autoRunTab, const std::wstring& exclusionTab,
                   const std::wstring& usersTab, const std::wstring& ok, const std::wstring& cancel) override {
    captions = generalTab + L"|" + autoRunTab + L"|" + exclusionTab + L"|" + usersTab + L"|" + ok + L"|" + cancel;
  }
  TGeneralView& GeneralView() override {
    made.push_back(L"General");
    return general;
  }
  TAutorunView& AutorunView() override {
    made.push_back(L"AutoRun");
    return autorun;
  }
  TExclusionView& ExclusionView() override {
    made.push_back(L"Exclusion");
    return exclusion;
  }
  TUsersView& UsersView() override {
    made.push_back(L"Users");
    return users;
  }
  void ShowPage(TSettingsTab tab) override { shown.push_back(tab); }
  void Close() override { ++closes; }

  RecordingGeneralView general;
  RecordingAutorunView autorun;
  NullExclusionView exclusion;
  RecordingUsersView users;
  std::wstring captions;
  std::vector<std::wstring> made;
  std::vector<TSettingsTab> shown;
  int closes = 0;
};

// The configuration platform with a recording shell (for the shortcut),
// two languages, two other user profiles and an administrator.
struct SettingsFixture {
  ConfigTestPlatform platform;
  std::shared_ptr<platform::SnapshotProcess> process =
      std::make_shared<platform::SnapshotProcess>(platform::ProcessSettings{});
  TConfig config;
  int checks = 0;

  // Swaps in the recording process so shortcut creation can be inspected. It also adds two
  // language files, three profiles (the current user Me plus Anna and Bert) and the administrator
  // flag. UsersList holds lower-case "anna", which the users tests rely on.
  SettingsFixture() {
    platform::Platform p = platform::Current();
    p.process = process;
    platform::Install(p);
    const std::wstring languages = std::wstring(kProgram) + L"Languages\\";
    platform.files->folders.insert({languages, kDesktop});
    platform.files->PutText(languages + L"English.ini", test::Utf16File(L"[Lang]\r\nNativeLanguage=English\r\n"));
    platform.files->PutText(languages + L"Deutsch.ini", test::Utf16File(L"[Lang]\r\nNativeLanguage=Deutsch\r\n"));
    BuildLanguageList(kProgram);
    UserList() = {TUserInfo{true, L"Me", L"S-1-5-21-1-1000", L"", false},
                  TUserInfo{false, L"Anna", L"S-1-5-21-1-1001", L"", false},
                  TUserInfo{false, L"Bert", L"S-1-5-21-1-1002", L"", false}};
    SetIsAdmin(true);
    config.Path = kProgram;
    config.DataPath = L"C:\\Data\\";
    config.BackupDir = L"C:\\Data\\Backup\\";
    config.Lang = L"Deutsch";
    config.CheckNewMode = ckMONTH;
    config.ExList = {L"x"};
    config.UsersList = {L"anna"};
  }
  // The user list and admin flag are process-wide, so they are reset for the next test.
  ~SettingsFixture() {
    UserList().clear();
    SetIsAdmin(true);
  }
  SettingsFixture(const SettingsFixture&) = delete;
  SettingsFixture& operator=(const SettingsFixture&) = delete;
};

TEST(GeneralPage, LoadsTheChoicesAndSavesThemOnOk) {
  SettingsFixture f;
  RecordingGeneralView view;
  // The callback counts presses of Check Now.
  TFrmGeneral page(view, f.config, [&f] { ++f.checks; });
  page.InitCombobox();
  page.LoadConfig();
  page.FormShow();
  EXPECT_EQ(view.modes, (std::vector<std::wstring>{L"Daily", L"Weekly", L"Monthly", L"Never"}));
  EXPECT_EQ(view.mode, ckMONTH);
  ASSERT_EQ(view.languages.size(), 2U);
  EXPECT_EQ(view.languages[static_cast<std::size_t>(view.language)], L"Deutsch");
  EXPECT_EQ(view.path, L"C:\\Data\\Backup\\");
  EXPECT_TRUE(view.backup);
  EXPECT_EQ(view.captions, L"Auto Registry backup when cleaning|Browse..|Check Now|Translate to...");

  page.chkbackupClick(false);
  // The backup check box writes ClearCreateRestore as soon as it is clicked, while the other
  // fields wait for SaveConfig.
  EXPECT_FALSE(f.config.ClearCreateRestore);  // at once, before OK
  page.cbbChkNewChange(ckNEVER);
  const int english = view.languages[0] == L"English" ? 0 : 1;
  page.cbblangChange(english);
  view.browsed = L"D:\\Saved";
  page.btnbrClick();
  EXPECT_EQ(view.path, L"D:\\Saved");
  page.btnchecknewClick();
  page.lbtranClick();
  // Check Now ran the callback once, and Translate opened one address.
  EXPECT_EQ(f.checks, 1);
  EXPECT_EQ(view.opened.size(), 1U);
  EXPECT_EQ(f.config.CheckNewMode, ckMONTH);  // not before OK
  ASSERT_TRUE(page.CanSave());
  page.SaveConfig();
  EXPECT_EQ(f.config.CheckNewMode, ckNEVER);
  // SaveConfig appends the missing trailing backslash to the browsed folder.
  EXPECT_EQ(f.config.BackupDir, L"D:\\Saved\\");
  EXPECT_EQ(f.config.Lang, L"English");
}

TEST(GeneralPage, BackupFolderField) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* saved;  // null: refused
  };
  // Blank or all-space input saves the folder C:\Data\Backup\. An absolute drive path, forward
  // slashes and a UNC share are accepted, with one trailing separator ensured. A folder that
  // differs only in case keeps the stored spelling. A bare root, a relative path, a drive-relative
  // path and a triple leading backslash are refused.
  const Case cases[] = {
      {L"", L"C:\\Data\\Backup\\"},
      {L"   ", L"C:\\Data\\Backup\\"},
      {L"E:\\Backups", L"E:\\Backups\\"},
      {L"e:/backups\\", L"e:/backups\\"},
      {L"\\\\server\\share\\kelvara", L"\\\\server\\share\\kelvara\\"},
      {L"c:\\data\\backup\\", L"C:\\Data\\Backup\\"},  // the same folder keeps its spelling
      {L"\\", nullptr},
      {L"Backup", nullptr},
      {L"C:Backup", nullptr},
      {L"\\\\\\x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    SettingsFixture f;
    f.config.BackupDir = L"C:\\Data\\Backup\\";
    RecordingGeneralView view;
    TFrmGeneral page(view, f.config, nullptr);
    page.InitCombobox();
    page.LoadConfig();
    page.edtpathChange(c.typed);
    EXPECT_EQ(page.CanSave(), c.saved != nullptr);
    if (c.saved == nullptr) {
      ASSERT_EQ(view.errors.size(), 1U);
      // A refusal shows a single error that quotes exactly what was typed.
      EXPECT_NE(view.errors[0].find(L"\"" + std::wstring(c.typed) + L"\""), std::wstring::npos);
      continue;
    }
    page.SaveConfig();
    EXPECT_EQ(f.config.BackupDir, c.saved);
  }
}

TEST(UsersPage, LoadAndControlRules) {
  struct Case {
    const char* name;
    bool admin;
    bool allUsers;
    std::vector<std::wstring> chosen;
    bool otherProfiles;
    TUsersChoice choice;
    bool allEnabled, selectedEnabled;
  };
  // An admin with chosen users gets Selected users, with AllUsers set gets All users, and with
  // nobody chosen gets Current user. Without other profiles, Selected is disabled and the page
  // falls back to Current user. A non-administrator has both choices disabled and always gets
  // Current user, even with AllUsers set.
  const Case cases[] = {
      {"admin, chosen users", true, false, {L"BERT"}, true, TUsersChoice::SelectedUsers, true, true},
      {"admin, all users", true, true, {}, true, TUsersChoice::AllUsers, true, true},
      {"admin, nobody chosen", true, false, {}, true, TUsersChoice::CurrentUser, true, true},
      {"admin without other profiles", true, false, {L"Bert"}, false, TUsersChoice::CurrentUser, true, false},
      {"not an administrator", false, true, {L"Bert"}, true, TUsersChoice::CurrentUser, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFixture f;
    SetIsAdmin(c.admin);
    // Only the current user's profile is kept.
    if (!c.otherProfiles) UserList().resize(1);
    f.config.AllUsers = c.allUsers;
    f.config.UsersList = c.chosen;
    RecordingUsersView view;
    TFrmUsers page(view, f.config);
    page.Loadconfig();
    page.FormShow();
    EXPECT_EQ(view.captions, L"Current user only|All users|Selected users");
    if (c.otherProfiles) {
      // Only the other profiles are listed, never the current user. Chosen names match regardless
      // of case, so "BERT" checks Bert; Anna is unchecked because the case replaced UsersList.
      EXPECT_EQ(view.users, (std::vector<std::wstring>{L"Anna-", c.chosen.empty() ? L"Bert-" : L"Bert+"}));
    }
    EXPECT_EQ(view.choice, c.choice);
    EXPECT_EQ(view.allEnabled, c.allEnabled);
    EXPECT_EQ(view.selectedEnabled, c.selectedEnabled);
    EXPECT_EQ(view.listEnabled, c.choice == TUsersChoice::SelectedUsers);
    page.ChoiceClick(TUsersChoice::SelectedUsers);
    // Choosing Selected users when it is disabled leaves the page on Current user, with the list
    // still disabled.
    EXPECT_EQ(view.choice, c.selectedEnabled ? TUsersChoice::SelectedUsers : TUsersChoice::CurrentUser);
    EXPECT_EQ(view.listEnabled, c.selectedEnabled);
  }
}

TEST(UsersPage, OkRules) {
  struct Case {
    const char* name;
    TUsersChoice choice;
    std::vector<std::wstring> before;
    bool allUsers;
    std::vector<std::wstring> after;
  };
  // Selected users saves only the checked rows, so Bert replaces anna and Gone. Current user
  // empties the list. All users keeps the old names and appends missing profiles in their profile
  // spelling; anna already matches Anna, so only Bert is added.
  const Case cases[] = {
      {"selected users takes the checked rows", TUsersChoice::SelectedUsers, {L"anna", L"Gone"}, false, {L"Bert"}},
      {"current user only empties the list", TUsersChoice::CurrentUser, {L"anna"}, false, {}},
      {"all users adds only missing names",
       TUsersChoice::AllUsers,
       {L"anna", L"Gone"},
       true,
       {L"anna", L"Gone", L"Bert"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFixture f;
    f.config.UsersList = c.before;
    RecordingUsersView view;
    TFrmUsers page(view, f.config);
    page.Loadconfig();
    page.lstUserChecked(0, false);  // Anna
    page.lstUserChecked(1, true);   // Bert
    page.lstUserChecked(7, true);   // beyond the list: ignored
    page.ChoiceClick(c.choice);
    page.SaveConfig();
    EXPECT_EQ(f.config.AllUsers, c.allUsers);
    EXPECT_EQ(f.config.UsersList, c.after);
  }
}

TEST(AutorunPage, MakesTheMissingShortcutOnOk) {
  struct Case {
    const char* name;
    bool linkExists, iconExists, checked;
    const wchar_t* desktop;
    bool made;
    const wchar_t* icon;
    bool error;
  };
  // A shortcut is made only when the box is checked and no link exists. The icon is set only if
  // the icon file exists. An existing link is never changed or deleted, and an empty desktop path
  // gives one error and no shortcut.
  const Case cases[] = {
      {"checked, with the icon", false, true, true, kDesktop, true, kIcon, false},
      {"checked, without the icon", false, false, true, kDesktop, true, L"", false},
      {"existing shortcut left alone", true, true, true, kDesktop, false, L"", false},
      {"unchecked never deletes", true, true, false, kDesktop, false, L"", false},
      {"unchecked makes nothing", false, true, false, kDesktop, false, L"", false},
      {"no desktop folder", false, true, true, L"", false, L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFixture f;
    if (c.linkExists) f.platform.files->PutText(kLink, "link");
    if (c.iconExists) f.platform.files->PutText(kIcon, "icon");
    RecordingAutorunView view;
    TFrmAutorunSettings page(view, f.config, c.desktop);
    page.Loadconfig();
    page.FormShow();
    // The box shows checked only when the link exists and a desktop folder is known.
    EXPECT_EQ(view.checked, c.linkExists && *c.desktop != 0);
    page.chk1Click(c.checked);
    page.SaveConfig();
    const auto made = f.process->Shortcuts();
    ASSERT_EQ(made.size(), c.made ? 1U : 0U);
    if (c.made) {
      EXPECT_EQ(made[0].linkPath, kLink);
      // The shortcut runs Kelvara.exe from the program folder with "-a", starting in that folder.
      EXPECT_EQ(made[0].shortcut.target, L"C:\\Program Files\\Kelvara\\Kelvara.exe");
      EXPECT_EQ(made[0].shortcut.arguments, L"-a");
      EXPECT_EQ(made[0].shortcut.workingFolder, kProgram);
      EXPECT_EQ(made[0].shortcut.iconFile, c.icon);
    }
    EXPECT_EQ(view.errors.size(), c.error ? 1U : 0U);
    if (c.linkExists) {
      EXPECT_EQ(f.platform.files->Bytes(kLink), "link");
    }
  }
}

TEST(AutorunPage, CaptionsAndHelpLink) {
  SettingsFixture f;
  RecordingAutorunView view;
  TFrmAutorunSettings page(view, f.config, kDesktop);
  page.FormShow();
  EXPECT_EQ(view.captions, L"Create 'Clear with 1-click' icon , and place on desktop|Command line mode|Help Online");
  page.lblHelpClick();
  f.config.isJP = true;
  page.lblHelpClick();
  ASSERT_EQ(view.opened.size(), 2U);
  // The two calls around setting isJP open different help addresses.
  EXPECT_NE(view.opened[0], view.opened[1]);
}

TEST(SettingsWindow, PagesAreMadeOnFirstVisitAndOkSavesOnlyVisitedOnes) {
  SettingsFixture f;
  RecordingSettingsView view;
  TFrmSettings settings(view, f.config, kDesktop, nullptr);
  settings.FormShow();
  EXPECT_EQ(view.captions, L"General|Auto Run|ExClusion|User|Ok|Cancel");
  // FormShow builds only the General page and shows it; other pages wait for their first tab
  // click.
  EXPECT_EQ(view.made, std::vector<std::wstring>{L"General"});
  EXPECT_EQ(view.shown, std::vector<TSettingsTab>{TSettingsTab::tsCommon});
  settings.TabClick(TSettingsTab::tsCommon);
  EXPECT_EQ(view.made.size(), 1U);  // made once
  settings.General()->cbbChkNewChange(ckDAY);
  // OK is the selected button at start, so Enter presses it: only General is saved and the window
  // closes. Pages never visited leave ExList, UsersList, AllUsers and the shortcut unchanged, and
  // Autorun() is still null.
  settings.KeyEnter();  // OK starts selected
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(f.config.CheckNewMode, ckDAY);
  EXPECT_EQ(f.config.ExList, std::vector<std::wstring>{L"x"});
  EXPECT_EQ(f.config.UsersList, std::vector<std::wstring>{L"anna"});
  EXPECT_FALSE(f.config.AllUsers);
  EXPECT_TRUE(f.process->Shortcuts().empty());
  EXPECT_EQ(settings.Autorun(), nullptr);
  EXPECT_FALSE(settings.LanguageChanged());
}

TEST(SettingsWindow, OkSavesEveryVisitedPageAndCancelNothing) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    SettingsFixture f;
    RecordingSettingsView view;
    TFrmSettings settings(view, f.config, kDesktop, nullptr);
    settings.FormShow();
    // Visiting these tabs builds their pages in the order clicked, after General.
    for (const TSettingsTab tab : {TSettingsTab::tsUsers, TSettingsTab::tsExclusion, TSettingsTab::tsAutoRun})
      settings.TabClick(tab);
    EXPECT_EQ(view.made, (std::vector<std::wstring>{L"General", L"Users", L"Exclusion", L"AutoRun"}));
    settings.General()->chkbackupClick(false);
    settings.General()->cbbChkNewChange(ckDAY);
    settings.General()->cbblangChange(view.general.languages[0] == L"English" ? 0 : 1);
    settings.Exclusion()->lstSelectionChanged({0});
    settings.Exclusion()->btnremoveClick();
    settings.Autorun()->chk1Click(true);
    settings.Users()->ChoiceClick(TUsersChoice::AllUsers);
    // Chooses which button Enter presses: OK in the first pass, Cancel in the second.
    settings.ButtonSelected(ok);
    settings.KeyEnter();
    EXPECT_EQ(view.closes, 1);
    EXPECT_FALSE(f.config.ClearCreateRestore);  // the check box acts at once
    EXPECT_EQ(f.config.CheckNewMode, ok ? ckDAY : ckMONTH);
    // Removing row 0 took out the only exclusion, so OK saves an empty list.
    EXPECT_EQ(f.config.ExList, ok ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"x"});
    EXPECT_EQ(f.config.AllUsers, ok);
    EXPECT_EQ(f.config.UsersList,
              ok ? (std::vector<std::wstring>{L"anna", L"Bert"}) : std::vector<std::wstring>{L"anna"});
    EXPECT_EQ(f.process->Shortcuts().size(), ok ? 1U : 0U);
    // The language choice counts as changed only once OK has saved it.
    EXPECT_EQ(settings.LanguageChanged(), ok);
  }
}

TEST(SettingsWindow, ARefusedBackupFolderKeepsTheWindowOpenAndSavesNothing) {
  SettingsFixture f;
  RecordingSettingsView view;
  TFrmSettings settings(view, f.config, kDesktop, nullptr);
  settings.FormShow();
  settings.TabClick(TSettingsTab::tsExclusion);
  settings.Exclusion()->lstSelectionChanged({0});
  settings.Exclusion()->btnremoveClick();
  // The relative path is refused on OK, after the Exclusion page has removed its row.
  settings.General()->edtpathChange(L"relative\\folder");
  settings.General()->cbbChkNewChange(ckDAY);
  settings.btnokClick();
  // The window stays open, the General page is shown again with one error, and nothing is saved
  // from any page, including the exclusion removal and the check mode.
  EXPECT_EQ(view.closes, 0);
  EXPECT_EQ(view.general.errors.size(), 1U);
  EXPECT_EQ(view.shown.back(), TSettingsTab::tsCommon);
  EXPECT_EQ(f.config.BackupDir, L"C:\\Data\\Backup\\");
  EXPECT_EQ(f.config.CheckNewMode, ckMONTH);
  EXPECT_EQ(f.config.ExList, std::vector<std::wstring>{L"x"});
}

}  // namespace
}  // namespace kelvara
