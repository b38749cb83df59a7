/*
 * Drives the main window of the interactive mode through the TMainView interface. FormCreate fills
 * the configuration, the window state, the language list and the menu. FormShow runs the one-time
 * start work, and FormClose saves and releases everything. Pages are built lazily from factories
 * registered before FormCreate, and the dialogs of other windows are reached only through named
 * commands in fCommands, so an entry without a command is hidden or does nothing. fBusy, set by
 * the cleaner page, blocks the settings, backup, restore and language entries, and TEngineControl
 * is asked at close whether a scan or clean still runs.
 */
#include "shell/uMain.h"

#include "ProgramVersion.h"
#include "config/ConfigObject.h"
#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "config/LanguageList.h"
#include "config/LanguageSettings.h"
#include "config/UpdateCheckDue.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "repair/RegCleanerExport.h"
#include "scanner/RegScannerExport.h"
#include "scanner/UserProfiles.h"
#include "shell/BackupRetention.h"
#include "shell/Localize.h"
#include "shell/UrlOverride.h"
#include "sysutil/AdminFlag.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {
namespace {

// The size the window is designed at, before the stored placement.
constexpr int kDesignWidth = 900;
constexpr int kDesignHeight = 620;

// Where the release notes of the newest build are kept.
constexpr wchar_t kUpdateSection[] = L"Update";
constexpr wchar_t kVerInfoKey[] = L"verinfo";

// Indexed by page number: entry i is the button shown for page i, and only when a factory is
// registered for that page.
const wchar_t* const kPageButtons[kPageCount] = {L"btnregclean", L"btnadv", L"btnsilm"};

// Entries of pmsys that open windows of their own, shown only when the
// program has them.
const wchar_t* const kCommandEntries[] = {L"pmPortable", L"pmCheckNew", L"NefoSimpleButton1", L"btnrestore"};

// Adapts the process-wide scanner and cleaner functions to TEngineControl for the close sequence.
class ProcessEngines final : public TEngineControl {
 public:
  // A running clean reports only as cleaning, even when IsEngineBusy is also true, so
  // FormCloseQuery waits for it instead of offering to stop it.
  bool IsScanning() override { return IsEngineBusy() && !IsCleanerBusy(); }
  bool IsCleaning() override { return IsCleanerBusy(); }
  void StopScan() override { kelvara::StopScan(); }
  void UnloadHivesAndFree() override {
    UnloadUserHives();
    FreeEngines();
  }
};

// skCustom and any unknown index fall back to the default colour; SetSkin handles skCustom before
// it would reach this.
TColor SkinColorOf(int index) {
  switch (index) {
    case skDefault:
      return kSkinColorDefault;
    case skBlue:
      return kSkinColorBlue;
    case skGreen:
      return kSkinColorGreen;
    default:
      return kSkinColorDefault;
  }
}

}  // namespace

std::unique_ptr<TEngineControl> MakeProcessEngines() { return std::make_unique<ProcessEngines>(); }

// ProgramVersionInfo puts the major number in wFileVersionLS and the minor in wFileVersionMS, so
// LS is read first here; the release number follows the minor with no dot.
std::wstring UninstallVersionText(const TFixedFileInfo& version) {
  return std::to_wstring(version.wFileVersionLS) + L"." + std::to_wstring(version.wFileVersionMS) +
         std::to_wstring(version.wProductVersionLS);
}

TFixedFileInfo ProgramVersionInfo() {
  TFixedFileInfo info;
  // Signature and structure version of the standard fixed version record.
  info.dwSignature = 0xFEEF04BD;
  info.dwStrucVersion = 0x00010000;
  info.wFileVersionMS = kVersionMinor;
  info.wFileVersionLS = kVersionMajor;
  info.wProductVersionMS = kBuildNumber;
  info.wProductVersionLS = kVersionRelease;
  info.dwFileOS = 0x00040004;  // VOS_NT_WINDOWS32
  info.dwFileType = 1;         // VFT_APP
  return info;
}

TFrmKLV::TFrmKLV(TMainView& view, TMainFolders folders, TEngineControl& engines)
    : fView(view), fFolders(std::move(folders)), fEngines(engines) {}

TFrmKLV::~TFrmKLV() = default;

void TFrmKLV::RegisterPage(int index, TPageFactory factory) {
  // Indices outside 0..kPageCount-1 are ignored, so HasPage stays false for them.
  if (index >= 0 && index < kPageCount) fFactories[index] = std::move(factory);
}

void TFrmKLV::SetCommand(const std::wstring& name, std::function<void()> command) {
  // A second call with the same name replaces the earlier command.
  fCommands[name] = std::move(command);
}

bool TFrmKLV::HasPage(int index) const {
  return index >= 0 && index < kPageCount && static_cast<bool>(fFactories[index]);
}

void TFrmKLV::FormCreate(const std::vector<std::wstring>& arguments) {
  fArguments = arguments;
  fInited = false;
  fBusy = false;
  fConfig.ThreadMode = true;
  fConfig.Path = WithTrailingSeparator(fFolders.programFolder);
  // The data folder is chosen between the program folder and the application-data folder, and the
  // configuration file path comes from that choice.
  const TDataFolder data = ChooseDataFolder(fConfig.Path, fFolders.appDataFolder);
  fConfig.DataPath = data.DataPath;
  fConfig.ConfigFile = data.ConfigFile;
  fConfig.AppInfo = ProgramVersionInfo();
  // The design size goes in first so that ReadConfigFile can replace it with the stored placement.
  fWindow.Width = kDesignWidth;
  fWindow.Height = kDesignHeight;
  ReadConfigFile(fConfig, fWindow, IsAdmin());
  BuildLanguageList(fConfig.Path);
  // A first run is judged only by the configuration file being missing, after ReadConfigFile has
  // read whatever exists.
  fFirstRun = !platform::HostFiles().FileExists(fConfig.ConfigFile);
  fMenu = BuildMainMenu();
  ApplyMenuAvailability();
  // Any stored index outside skDefault..skGreen is treated as a custom skin, which uses the stored
  // colour as it is.
  fSkinIndex =
      fWindow.SkinColorIndex >= skDefault && fWindow.SkinColorIndex <= skGreen ? fWindow.SkinColorIndex : skCustom;
  fSkinColor = fWindow.SkinColor;
  CheckSkin(fMenu, fSkinIndex);
  fView.SetTitle(kMainWindowTitle);
  // The buttons follow the registered factories, so RegisterPage calls must come before
  // FormCreate.
  for (int i = 0; i < kPageCount; ++i) fView.SetComponentVisible(kPageButtons[i], HasPage(i));
  fView.SetComponentVisible(L"btnsettings", fCommands.count(L"btnsettings") != 0);
  fView.ApplySkinColor(fSkinColor);
  fView.ApplyPlacement(fWindow);
  // The language goes last because it fills the language entries of fMenu and localizes the
  // components set up above.
  SetLanguage(fConfig.Lang);
}

void TFrmKLV::ApplyMenuAvailability() {
  for (const wchar_t* name : kCommandEntries) {
    if (TMenuEntry* entry = FindMenuEntry(fMenu, name)) entry->Available = fCommands.count(name) != 0;
  }
}

void TFrmKLV::FormShow() {
  // Shows after the first one do nothing.
  if (fInited) return;
  fInited = true;
  if (fFirstRun) {
    // The first-run question is asked from this timer, 200 ms later, rather than during the show
    // itself.
    fView.StartTimer(kTimerFirstRun, 200);
  } else if (fCommands.count(L"AutoUpdateCheck") != 0 &&
             IsUpdateCheckDue(fConfig.CheckNewMode, fConfig.LastCheckTime, Now())) {
    // The check time is stored before the command runs, whatever the command then does.
    fConfig.LastCheckTime = Now();
    RunCommand(L"AutoUpdateCheck");
  }
  if (!fConfig.isJP) RunCommand(L"NewsQuery");
  ShowPage(kRegistryCleanerPage);
  fView.StartTimer(kTimerDeferred, 1000);
  // The argument is compared case-insensitively, so "UP" counts too.
  if (!fArguments.empty() && LowerCase(fArguments[0]) == L"up") {
    RefreshUninstallEntry();
    const std::wstring notes =
        ConfigObject(fConfig.ConfigFile).ReadString(kUpdateSection, kVerInfoKey, kUpdateNotesAddress);
    if (!notes.empty()) fView.OpenAddress(notes);
  }
  fView.TrimWorkingSet();
}

void TFrmKLV::TimerFired(int timer) {
  // Each timer is stopped before its work, so either one fires at most once per start.
  fView.StopTimer(timer);
  if (timer == kTimerFirstRun) {
    AskFirstRunBackup();
  } else if (timer == kTimerDeferred) {
    // A value other than 0 is left as it is.
    if (fConfig.showfeature == 0) fConfig.showfeature = 1;
  }
}

void TFrmKLV::AskFirstRunBackup() {
  const std::wstring question = LangLookup(L"Message", L"NeedBack",
                                           L"It appears that this is the first time you are using the program. "
                                           L"Creates a backup is recommended, would you like to backup now?");
  if (fView.ShowMessage(mtConfirmation, question, mbYesNo) == mrYes) RunCommand(L"FirstRunBackup");
}

void TFrmKLV::RefreshUninstallEntry() {
  // On 64-bit Windows the 32-bit installer's entry lives under Wow6432Node; opening with the
  // 64-bit view flag lets this explicit path reach it.
  const std::wstring key = IsWin64()
                               ? L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvara_is1"
                               : L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvara_is1";
  platform::RegistryApi& registry = platform::Registry();
  platform::HKey opened = 0;
  if (registry.OpenKey(platform::kHkeyLocalMachine, key, platform::kKeySetValue | platform::kKeyWow64_64Key, opened) !=
      platform::kErrorSuccess) {
    // Without the key, or without the right to set values in it, the entry is left unchanged.
    return;
  }
  const platform::UniqueKey uninstall(registry, opened);
  const std::wstring version = UninstallVersionText(fConfig.AppInfo);
  for (const auto& [name, text] : {std::pair{std::wstring(L"DisplayName"), L"Kelvara " + version},
                                   std::pair{std::wstring(L"DisplayVersion"), version}}) {
    // String values go to the registry as UTF-16LE bytes, with the size given in bytes.
    const std::vector<std::uint8_t> bytes = ToUtf16LeBytes(text, true);
    registry.SetValue(uninstall.get(), name, platform::kRegSz, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
}

void TFrmKLV::ShowPage(int index) {
  if (!HasPage(index)) return;
  // A page is built on its first show from the current configuration and localized at once,
  // because earlier language changes never reached it.
  if (!fPages[index]) {
    fPages[index] = fFactories[index](fConfig);
    fPages[index]->LangChange();
  }
  for (int i = 0; i < kPageCount; ++i) {
    // Every other created page is hidden before the chosen one shows.
    if (i != index && fPages[i]) fPages[i]->ShowPage(false);
  }
  fPages[index]->ShowPage(true);
  fCurrentPage = index;
  fView.SelectPageButton(index);
}

void TFrmKLV::btnmenuClick() {
  // The menu's states are recomputed from fBusy and the edition at every popup.
  UpdateMainMenu(fMenu, fBusy, fConfig.isJP);
  fView.PopupMenu(fMenu);
}

void TFrmKLV::btnsettingsClick() {
  if (!fBusy) RunCommand(L"btnsettings");
}

void TFrmKLV::imglogoClick() { fView.OpenAddress(UrlOverride(L"HomeURL", kHomeAddress)); }

void TFrmKLV::HelpKey() { MenuClick(L"pmHelp"); }

void TFrmKLV::RunCommand(const std::wstring& name) {
  const auto found = fCommands.find(name);
  // Unknown names and empty functions are ignored.
  if (found != fCommands.end() && found->second) found->second();
}

void TFrmKLV::MenuClick(const std::wstring& entryName) {
  if (entryName == L"pmHelp") {
    fView.OpenAddress(UrlOverride(L"HelpUrl", kHelpAddress));
  } else if (entryName == L"pmforum") {
    fView.OpenAddress(kForumAddress);
  } else if (entryName == L"pmHome") {
    imglogoClick();
  } else if (entryName == L"pmContact") {
    fView.OpenAddress(UrlOverride(L"ContactUrl", kContactAddress));
  } else if (entryName == L"pmPortable" || entryName == L"pmCheckNew") {
    RunCommand(entryName);
  } else if (entryName == L"NefoSimpleButton1" || entryName == L"btnrestore") {
    // The backup and restore windows stay closed while the cleaner page is busy.
    if (!fBusy) RunCommand(entryName);
  } else if (entryName == L"SkinDefault") {
    SetSkin(skDefault);
  } else if (entryName == L"SkinBlue") {
    SetSkin(skBlue);
  } else if (entryName == L"SkinGreen") {
    SetSkin(skGreen);
  } else if (entryName == L"SkinCustom") {
    SetSkin(skCustom);
  } else if (entryName == L"pmAbout") {
    fView.ShowAbout(fConfig.AppInfo);
  } else if (entryName == L"pmTranslate") {
    fView.OpenAddress(kTranslateAddress);
  } else if (const TMenuEntry* entry = FindMenuEntry(fMenu, entryName); entry != nullptr && !entry->Hint.empty()) {
    if (!fBusy) SetLanguage(LanguageOfEntry(*entry));
  }
}

void TFrmKLV::StoreVerInfo(const std::wstring& address) {
  ConfigObject(fConfig.ConfigFile).WriteString(kUpdateSection, kVerInfoKey, address);
  // A failed save leaves the value to the save at program end.
  platform::HostFileError error;
  SaveConfigObject(error);
}

void TFrmKLV::SetLanguage(const std::wstring& baseName) {
  // Qualified so it calls the free function that updates fConfig, not this member.
  kelvara::SetLanguage(fConfig, baseName);
  FillLanguageMenu(fMenu, LanguageList(), fConfig.Lang);
  Localize();
  // Pages not yet created get the language when ShowPage builds them.
  for (auto& page : fPages) {
    if (page) page->LangChange();
  }
}

void TFrmKLV::Localize() {
  fView.SetWindowFont(CurrentLanguageFont());
  LocalizeComponents(
      FrmKLVComponents(), [this](const wchar_t* name) { return fView.ComponentText(name); },
      [this](const wchar_t* name, const std::wstring& text) { fView.SetComponentText(name, text); });
  fView.SetComponentHint(L"btnmenu", LangLookup(L"GUI", L"ButtonMenu", L"Menu"));
  fView.SetComponentText(L"btnmenu", LangLookup(L"GUI", L"ButtonMenu", L"Menu"));
  fView.SetComponentHint(L"btnsettings", LangLookup(L"Translation", L"FrmKLV.btnsettings.caption", L"Settings"));
  fView.SetComponentText(L"btnsettings", LangLookup(L"Translation", L"FrmKLV.btnsettings.caption", L"Settings"));
  LocalizeMainMenu(fMenu);
  // The reading habit of the new language is copied into the configuration after the texts are
  // set.
  fConfig.ReadHabit = CurrentReadHabit();
}

void TFrmKLV::SetSkin(int skinIndex) {
  // For a custom skin the menu mark changes now, but the colour changes only when the picker
  // reports back through SetCustomColor.
  if (skinIndex == skCustom) {
    fSkinIndex = skCustom;
    CheckSkin(fMenu, fSkinIndex);
    fView.ShowSelectColor();
    return;
  }
  fSkinIndex = skinIndex;
  fSkinColor = SkinColorOf(skinIndex);
  CheckSkin(fMenu, fSkinIndex);
  fView.ApplySkinColor(fSkinColor);
}

void TFrmKLV::SetCustomColor(TColor color) {
  fSkinIndex = skCustom;
  fSkinColor = color;
  CheckSkin(fMenu, fSkinIndex);
  fView.ApplySkinColor(fSkinColor);
}

bool TFrmKLV::FormCloseQuery() {
  // Any created page can veto the close before the engines are considered.
  for (auto& page : fPages) {
    if (page && !page->CloseQuery()) return false;
  }
  if (fEngines.IsScanning()) {
    const std::wstring question =
        LangLookup(L"Message", L"StopAndExit", L"The program is scanning, do you want to stop the scan and exit now?");
    // Declining keeps both the window and the scan running.
    if (fView.ShowMessage(mtWarning, question, mbYesNo) != mrYes) return false;
    fEngines.StopScan();
    fView.WaitForEngines();
  } else if (fEngines.IsCleaning()) {
    // A clean is waited for without asking.
    fView.WaitForEngines();
  }
  return true;
}

int TFrmKLV::FormClose(std::int64_t nowUnix) {
  TWindowState state = fView.CurrentPlacement();
  // The skin choice is added to the placement the view reports.
  state.SkinColorIndex = fSkinIndex;
  state.SkinColor = fSkinColor;
  // A failed save keeps the previous file; the program ends all the same.
  WriteConfigFile(fConfig, state);
  for (auto& page : fPages) {
    if (page) page->SaveAllChanges();
  }
  // Backups are pruned against nowUnix using the shared configuration object.
  RemoveOldBackups(fConfig, ConfigObject(fConfig.ConfigFile), nowUnix);
  // What the pages and the retention wrote reaches the disk only with this save.
  platform::HostFileError error;
  SaveConfigObject(error);
  // The engines go last, after every step that may still use them.
  fEngines.UnloadHivesAndFree();
  return 0;
}

}  // namespace kelvara
