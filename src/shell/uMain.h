// The main window of the interactive mode, TFrmKLV: its creation in order
// (folders, configuration, languages, menu, language), the first show, the
// page buttons and pages, the menu pmsys, the skins, the busy rule and the
// program end. The window's controls are reached through TMainView.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigFile.h"
#include "config/LanguageSettings.h"
#include "shell/MainMenu.h"
#include "shell/MainPage.h"
#include "shell/MessageDialogs.h"

namespace kelvara {

inline constexpr wchar_t kMainWindowTitle[] = L"Kelvara X";

// Timers of the main window: the first-run question and the deferred work.
inline constexpr int kTimerFirstRun = 1;  // tmrexec, 200 ms
inline constexpr int kTimerDeferred = 2;  // Timer1, 1000 ms

class TMainView {
 public:
  virtual ~TMainView() = default;
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual void SetWindowFont(const TLanguageFont& font) = 0;
  // Components by name: the page buttons "btnregclean", "btnadv",
  // "btnsilm" and the caption buttons "btnsettings", "btnmenu".
  virtual std::wstring ComponentText(const std::wstring& name) = 0;
  virtual void SetComponentText(const std::wstring& name, const std::wstring& text) = 0;
  virtual void SetComponentHint(const std::wstring& name, const std::wstring& hint) = 0;
  virtual void SetComponentVisible(const std::wstring& name, bool visible) = 0;
  // Marks the page button of `page` as the selected one.
  virtual void SelectPageButton(int page) = 0;
  // Paints the caption strip, the page-button band and the border.
  virtual void ApplySkinColor(TColor color) = 0;
  // Opens the window centred, maximised, or at the stored placement (kept
  // on a screen) and at least 850 x 580.
  virtual void ApplyPlacement(const TWindowState& placement) = 0;
  // The placement at exit: maximised, or the restored position and size.
  virtual TWindowState CurrentPlacement() = 0;
  virtual void StartTimer(int timer, int milliseconds) = 0;
  virtual void StopTimer(int timer) = 0;
  virtual TModalResult ShowMessage(TMsgDlgType type, const std::wstring& text, TMsgDlgButtons buttons) = 0;
  // Shows the menu at the menu button; a choice comes back as MenuClick.
  virtual void PopupMenu(const std::vector<TMenuEntry>& menu) = 0;
  virtual void OpenAddress(const std::wstring& address) = 0;
  virtual void ShowAbout(const TFixedFileInfo& version) = 0;
  // The colour picker, modal; its picks come back as SetCustomColor.
  virtual void ShowSelectColor() = 0;
  // Returns when no scan or clean runs, handling the messages the workers
  // send meanwhile.
  virtual void WaitForEngines() = 0;
  virtual void TrimWorkingSet() = 0;
};

// The engines as the main window sees them at program end.
class TEngineControl {
 public:
  virtual ~TEngineControl() = default;
  [[nodiscard]] virtual bool IsScanning() = 0;
  [[nodiscard]] virtual bool IsCleaning() = 0;
  virtual void StopScan() = 0;
  // Unloads the user hives the scanner loaded, then frees both engines.
  virtual void UnloadHivesAndFree() = 0;
};

// The process's scanner and cleaner.
std::unique_ptr<TEngineControl> MakeProcessEngines();

struct TMainFolders {
  std::wstring programFolder;  // holds "Languages"
  std::wstring appDataFolder;  // the user's application-data folder
};

class TFrmKLV {
 public:
  TFrmKLV(TMainView& view, TMainFolders folders, TEngineControl& engines);
  TFrmKLV(const TFrmKLV&) = delete;
  TFrmKLV& operator=(const TFrmKLV&) = delete;
  ~TFrmKLV();

  // Before FormCreate: the pages and the commands of other windows this
  // program has ("btnsettings", "pmPortable", "pmCheckNew",
  // "NefoSimpleButton1" the backup dialog, "btnrestore", and "FirstRunBackup"
  // the backup offered on a first run). Entries without a command are
  // not shown. The first show also runs "AutoUpdateCheck" when the check
  // is due (LastCheckTime already set) and "NewsQuery" outside the regional
  // edition.
  void RegisterPage(int index, TPageFactory factory);
  void SetCommand(const std::wstring& name, std::function<void()> command);

  // `arguments` without the program path.
  void FormCreate(const std::vector<std::wstring>& arguments);
  // The first show (once): first-run question or update check, the news
  // query, page 0, the "up" work, the working-set trim.
  void FormShow();
  void TimerFired(int timer);

  void ShowPage(int index);
  void btnmenuClick();
  void btnsettingsClick();
  void imglogoClick();
  void MenuClick(const std::wstring& entryName);
  void HelpKey();  // F1

  // The address of a newer build's release notes, [Update] verinfo: the
  // start after the update ("up") opens it. Saved at once, so it is kept
  // even when the updater ends this process.
  void StoreVerInfo(const std::wstring& address);

  void SetLanguage(const std::wstring& baseName);
  void Localize();
  void SetSkin(int skinIndex);
  void SetCustomColor(TColor color);

  // The cleaner page reports its scans and cleans.
  void SetBusy(bool busy) { fBusy = busy; }
  [[nodiscard]] bool Busy() const { return fBusy; }

  // False keeps the window open. While a scan runs the user is asked
  // whether to stop it; a clean is waited for, never cut.
  bool FormCloseQuery();
  // The program end: configuration and exclusions, the pages' state, the
  // backup retention, one more save for what those wrote, the hives and
  // engines. The exit code (0).
  int FormClose(std::int64_t nowUnix);

  [[nodiscard]] const TConfig& Config() const { return fConfig; }
  TConfig& Config() { return fConfig; }
  [[nodiscard]] bool FirstRun() const { return fFirstRun; }
  [[nodiscard]] bool Inited() const { return fInited; }
  [[nodiscard]] int SkinIndex() const { return fSkinIndex; }
  [[nodiscard]] TColor SkinColor() const { return fSkinColor; }
  [[nodiscard]] int CurrentPage() const { return fCurrentPage; }
  [[nodiscard]] const std::vector<TMenuEntry>& Menu() const { return fMenu; }
  [[nodiscard]] bool HasPage(int index) const;

 private:
  void ApplyMenuAvailability();
  void RunCommand(const std::wstring& name);
  void AskFirstRunBackup();
  void RefreshUninstallEntry();

  TMainView& fView;
  TMainFolders fFolders;
  TEngineControl& fEngines;
  TConfig fConfig;
  TWindowState fWindow;
  std::vector<TMenuEntry> fMenu;
  std::vector<std::wstring> fArguments;
  TPageFactory fFactories[kPageCount];
  std::unique_ptr<TMainPage> fPages[kPageCount];
  std::map<std::wstring, std::function<void()>> fCommands;
  int fCurrentPage = -1;
  int fSkinIndex = skDefault;
  TColor fSkinColor = kSkinColorDefault;
  bool fInited = false;
  bool fBusy = false;
  bool fFirstRun = false;
};

// The uninstall entry's version text: major "." minor, then the release
// number without a separator (10.1.6.677 gives "10.16").
std::wstring UninstallVersionText(const TFixedFileInfo& version);
// The fixed version record of this program's version numbers.
TFixedFileInfo ProgramVersionInfo();

}  // namespace kelvara
