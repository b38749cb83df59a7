/*
 * Decides how the main window reacts to a finished update check, and starts and stops that check.
 * TUpdateCheck::Start creates a TCheckUpdate whose OnFinish runs ReactToUpdate on the window
 * thread and then drops the worker, so Running turns false and a new check may start. Close
 * terminates and detaches the worker. A detached worker never runs OnFinish, so the lambda
 * capturing `this` cannot run after destruction.
 */
#include "online/UpdateReaction.h"

#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"

namespace kelvara::online {

// Gives short names used when reporting the conclusion.
const char* UpdateConclusionName(TUpdateConclusion conclusion) noexcept {
  switch (conclusion) {
    case TUpdateConclusion::Silent:
      return "silent";
    case TUpdateConclusion::NoNewVer:
      return "NoNewVer";
    case TUpdateConclusion::NewVerNo:
      return "NewVer-declined";
    case TUpdateConclusion::NewVerUpdater:
      return "NewVer-updater";
    case TUpdateConclusion::NewVerWebPage:
      return "NewVer-webpage";
  }
  // Reached only by a value outside the enumerators.
  return "silent";
}

TUpdateConclusion ReactToUpdate(TUpdateHost& host, int ownBuild, bool startedByUser, const TUpdateResult& result,
                                const std::wstring& programFolder, const std::wstring& languageFile) {
  platform::HostFilesApi& files = platform::HostFiles();
  bool handedOn = false;
  // This is the result when no newer build is found.
  TUpdateConclusion conclusion = startedByUser ? TUpdateConclusion::NoNewVer : TUpdateConclusion::Silent;
  // The comparison is strict, so an equal build is no update: own 456 against reply 457 is newer,
  // 457 against 457 is not.
  if (ownBuild < result.build) {
    host.StoreVerInfo(result.blogUrl);
    const std::wstring updater = WithTrailingSeparator(programFolder) + kUpdaterProgram;
    if (files.FileExists(updater)) {
      conclusion = TUpdateConclusion::NewVerNo;
      if (host.AskYesNo(LangLookup(L"Message", L"NewVer", L"A new version is found. Do you want an upgrade now?"))) {
        const std::wstring parameters = L"\"" + result.infoFile + L"\" \"" + languageFile + L"\"";
        // ShellExecute reports success with a value above 32; the show command 1 is SW_SHOWNORMAL.
        // When the launch fails, handedOn stays false and the information file is deleted below.
        handedOn = platform::Process().ShellExecute(L"open", updater, parameters, L"", 1) > 32;
        conclusion = TUpdateConclusion::NewVerUpdater;
        host.CloseMainWindow();
      }
    } else {
      conclusion = TUpdateConclusion::NewVerWebPage;
      host.OpenWebPage(result.downloadUrl);
    }
  } else if (startedByUser) {
    host.ShowInformation(LangLookup(L"Message", L"NoNewVer", L"No effective update found."));
  }
  // The file is kept only when the updater received its path.
  if (!handedOn && !result.infoFile.empty() && files.FileExists(result.infoFile)) {
    platform::HostFileError ignored;
    files.DeleteFile(result.infoFile, ignored);
  }
  return conclusion;
}

TUpdateCheck::TUpdateCheck(TUpdateHost& host, std::shared_ptr<TWindowThread> windowThread, std::wstring checkUrl,
                           int ownBuild)
    : host_(host), windowThread_(std::move(windowThread)), checkUrl_(std::move(checkUrl)), ownBuild_(ownBuild) {}

// Closing here keeps a worker from calling into a destroyed object.
TUpdateCheck::~TUpdateCheck() { Close(); }

bool TUpdateCheck::StartIfDue(TConfig& config, TDateTime now) {
  if (!IsUpdateCheckDue(config.CheckNewMode, config.LastCheckTime, now)) return false;
  return StartAutomatic(config, now);
}

bool TUpdateCheck::StartAutomatic(TConfig& config, TDateTime now) { return Start(config, now, false); }

bool TUpdateCheck::StartByUser(TConfig& config, TDateTime now) { return Start(config, now, true); }

bool TUpdateCheck::Start(TConfig& config, TDateTime now, bool byUser) {
  // At most one check runs at a time; a second request returns false and leaves config alone.
  if (fCheckNewThread) return false;
  // LastCheckTime is stamped at the start, before the result is known.
  config.LastCheckTime = now;
  fShowNewVerInfo = byUser;
  fCheckNewThread = TCheckUpdate::Create(ownBuild_, checkUrl_);
  fCheckNewThread->Limits = Limits;
  fCheckNewThread->OnFinish = [this](TCheckUpdate&, const std::wstring& infoFile, int, const std::wstring& blogUrl,
                                     int build, const std::wstring& downloadUrl,
                                     const std::vector<std::wstring>& verInfo) {
    // On the window thread; the check is detached before this object goes.
    const std::wstring folder = ProgramFolderPath.empty() ? ProgramFolder() : ProgramFolderPath;
    const std::wstring language = LanguageFilePath.empty() ? CurrentLanguageFile() : LanguageFilePath;
    LastConclusion = ReactToUpdate(host_, ownBuild_, fShowNewVerInfo,
                                   TUpdateResult{infoFile, blogUrl, build, downloadUrl, verInfo}, folder, language);
    // The worker stays alive through its own thread's reference even after this reset.
    fCheckNewThread.reset();
  };
  fCheckNewThread->Start(windowThread_);
  return true;
}

void TUpdateCheck::Close() {
  if (!fCheckNewThread) return;
  // Terminate comes first so the request ends soon; Detach then keeps OnFinish from reaching this
  // object.
  fCheckNewThread->Terminate();
  fCheckNewThread->Detach();
  fCheckNewThread.reset();
}

}  // namespace kelvara::online
