// What the main window does about the update check: when it runs (the due
// rule), starting it from the menu, and the reaction to its result. The
// main window owns one TUpdateCheck and implements TUpdateHost:
//
//   class TFrmKLV : public TUpdateHost { TUpdateCheck fCheckNew{*this, fWindowThread, ...}; };
//   FormShow:          if (!firstRun) fCheckNew.StartIfDue(config, Now());
//                      (or StartAutomatic when the window made the due test)
//   pmCheckNewClick:   fCheckNew.StartByUser(config);
//   program end:       fCheckNew.Close();   // never waits for the worker
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/DateTime.h"
#include "config/UpdateCheckDue.h"
#include "config/uConfig.h"
#include "online/UCheckNewThread.h"

namespace kelvara::online {

inline constexpr wchar_t kUpdaterProgram[] = L"LiveUpdate.exe";

// The main window as the reactions need it.
class TUpdateHost {
 public:
  virtual ~TUpdateHost() = default;
  // The information message dialog.
  virtual void ShowInformation(const std::wstring& text) = 0;
  // The information question with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::wstring& text) = 0;
  // The program's web-page window on `address`.
  virtual void OpenWebPage(const std::wstring& address) = 0;
  // Stores [Update] "verinfo" in the configuration.
  virtual void StoreVerInfo(const std::wstring& blogUrl) = 0;
  // Closes the main window (the updater takes over).
  virtual void CloseMainWindow() = 0;
};

// The finished check as OnFinish hands it over.
struct TUpdateResult {
  std::wstring infoFile;
  std::wstring blogUrl;
  int build = 0;
  std::wstring downloadUrl;
  std::vector<std::wstring> verInfo;
};

enum class TUpdateConclusion {
  Silent,         // no newer build, automatic check: nothing shown
  NoNewVer,       // no newer build, "NoNewVer" shown
  NewVerNo,       // newer build, the user answered No
  NewVerUpdater,  // newer build, the updater was started and the window closes
  NewVerWebPage,  // newer build, no updater: the web-page window on the download address
};

const char* UpdateConclusionName(TUpdateConclusion conclusion) noexcept;

// The reaction to a finished check. With a newer build: [Update] verinfo
// is stored; with "LiveUpdate.exe" in `programFolder` the question
// "NewVer" is asked and Yes starts it ("open", the information file and
// `languageFile`, each quoted, one blank between) and closes the window;
// without it the web-page window opens on the download address. Without a
// newer build "NoNewVer" is shown when `startedByUser`. The information
// file is deleted unless it was handed to the updater.
TUpdateConclusion ReactToUpdate(TUpdateHost& host, int ownBuild, bool startedByUser, const TUpdateResult& result,
                                const std::wstring& programFolder, const std::wstring& languageFile);

// The main window's update check: at most one at a time.
class TUpdateCheck {
 public:
  // `checkUrl`: UpdateCheckAddress() in the program.
  TUpdateCheck(TUpdateHost& host, std::shared_ptr<TWindowThread> windowThread, std::wstring checkUrl, int ownBuild);
  TUpdateCheck(const TUpdateCheck&) = delete;
  TUpdateCheck& operator=(const TUpdateCheck&) = delete;
  ~TUpdateCheck();

  // At the first show (not on a first run): starts when due, setting
  // config.LastCheckTime to `now`. True when a check started.
  bool StartIfDue(TConfig& config, TDateTime now);
  // The automatic check whose due test the caller made: starts now
  // (unless one runs), setting config.LastCheckTime to `now`, and reports
  // only a newer build.
  bool StartAutomatic(TConfig& config, TDateTime now);
  // The menu command: starts now (unless one runs) and reports its result
  // even without a newer build.
  bool StartByUser(TConfig& config, TDateTime now);
  [[nodiscard]] bool Running() const { return fCheckNewThread != nullptr; }
  // Program end: the running check is stopped and detached, not awaited.
  void Close();

  // The folder searched for the updater and the language file handed to
  // it; default: the program folder and the current language file.
  std::wstring ProgramFolderPath;
  std::wstring LanguageFilePath;
  platform::HttpLimits Limits;
  // The last reaction, for the command line and tests.
  TUpdateConclusion LastConclusion = TUpdateConclusion::Silent;

 private:
  bool Start(TConfig& config, TDateTime now, bool byUser);

  TUpdateHost& host_;
  std::shared_ptr<TWindowThread> windowThread_;
  std::wstring checkUrl_;
  int ownBuild_;
  std::shared_ptr<TCheckUpdate> fCheckNewThread;
  bool fShowNewVerInfo = false;
};

}  // namespace kelvara::online
