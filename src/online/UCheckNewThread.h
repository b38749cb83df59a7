// The two background workers of the online services:
//
// - TCheckUpdate asks the update server whether a newer build exists and
//   hands the answer to the window thread (OnBegin, then OnFinish);
// - TGetNews fetches the news items and sends WM_NEWSREADY to its window.
//
// Each worker owns its state and keeps itself alive until its thread
// ends, so a window never waits for one: when the window goes, it calls
// Terminate (the request stops within a fraction of a second) and Detach
// (no further call reaches the window), then drops its reference. Every
// request is bounded in size and time (platform::HttpLimits), so a worker
// left alone at program end still ends on its own.
//
// A Win32 window implements TWindowThread::Synchronize with SendMessageW
// of a private message whose handler runs the call, and TMessageTarget with
// SendMessageW to its HWND; a send to a destroyed window simply fails.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/NewsReply.h"
#include "platform/HttpApi.h"
#include "scanner/uDefines.h"

namespace kelvara::online {

// Sent by the news worker when its list is complete: wParam = number of
// items, lParam 0.
inline constexpr std::uint32_t WM_NEWSREADY = WM_USER_BASE + 2451;  // 3475

// The news list's address on the maker's information server, "%d" the
// program's product id (the main window passes 2).
inline constexpr wchar_t kNewsPathFormat[] = L"/messages/index.php?to=checknews&pid=%d";

// The window thread as a worker sees it.
class TWindowThread {
 public:
  virtual ~TWindowThread() = default;
  // Runs `call` on the window thread and returns when it has run; false
  // (without running it) when the window is gone.
  virtual bool Synchronize(const std::function<void()>& call) = 0;
};

// The body of `url` as text (UTF-8, malformed bytes as U+FFFD, up to the
// first NUL); empty on any failure. `outcome`, when given, tells why.
std::wstring GetUrlText(platform::HttpApi& http, const std::wstring& url, const platform::HttpLimits& limits,
                        const std::atomic<bool>* stop, platform::HttpOutcome* outcome = nullptr);

class TCheckUpdate;
using TNotifyEvent = std::function<void(TCheckUpdate& sender)>;
// sender, information-file path, always 0, release-notes address, build
// number, download address, update notes.
using TFindNewVerEvent =
    std::function<void(TCheckUpdate& sender, const std::wstring& infoFile, int reserved, const std::wstring& blogUrl,
                       int build, const std::wstring& downloadUrl, const std::vector<std::wstring>& verInfo)>;

class TCheckUpdate : public std::enable_shared_from_this<TCheckUpdate> {
 public:
  // Created idle; set the events (and Limits), then Start.
  static std::shared_ptr<TCheckUpdate> Create(int buildNumber, std::wstring checkUrl);

  TNotifyEvent OnBegin;
  TFindNewVerEvent OnFinish;
  platform::HttpLimits Limits;

  // Runs the check on a thread of its own; the worker keeps itself alive
  // until it has ended. Called once.
  void Start(std::shared_ptr<TWindowThread> window);
  // Sets the stop flag; the request ends soon after.
  void Terminate();
  // From the window thread: no further call reaches the window. The
  // information file of a result that was not delivered is deleted.
  void Detach();
  [[nodiscard]] bool Busy() const { return FBusy.load(); }
  // Waits until the worker has ended, at most `timeout`; true when it has.
  bool WaitFor(std::chrono::milliseconds timeout);

  // Why the last request gave no reply ("ok" when it gave one).
  [[nodiscard]] platform::HttpOutcome Outcome() const { return outcome_; }
  // Whether the reply was read (it had a "stopped" member).
  [[nodiscard]] bool ReplyRead() const { return replyRead_; }

 private:
  TCheckUpdate(int buildNumber, std::wstring checkUrl);
  void Execute();
  void Check();
  void SaveInfoFile(const std::string& text);
  // Runs `call` on the window thread unless detached; true when it ran.
  bool OnWindowThread(const std::function<void()>& call);

  int FCurBuild;
  std::atomic<bool> FBusy{false};
  std::wstring FCheckURL;
  std::wstring FDownLoadUrl;
  std::wstring FBlogUrl;
  std::wstring FInfoData;
  std::vector<std::wstring> FVerInfo;

  std::shared_ptr<platform::HttpApi> http_;
  std::shared_ptr<TWindowThread> window_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> detached_{false};
  bool infoFileWritten_ = false;
  platform::HttpOutcome outcome_ = platform::HttpOutcome::Unreachable;
  bool replyRead_ = false;
  std::mutex endMutex_;
  std::condition_variable ended_;
  bool running_ = false;
};

class TGetNews : public std::enable_shared_from_this<TGetNews> {
 public:
  // Starts at once on the address `newsUrl`. `msgIds`: identifiers of the
  // news already shown; `langCodes`: the current language file's
  // [Translation] LangCode.
  static std::shared_ptr<TGetNews> Create(std::shared_ptr<TMessageTarget> wnd, std::wstring msgIds,
                                          std::wstring newsUrl, std::wstring langCodes,
                                          platform::HttpLimits limits = {});

  // The items; read only after WM_NEWSREADY (or after WaitFor).
  [[nodiscard]] const std::vector<TNewsInfo>& NewsList() const { return fNewsList; }
  void Terminate();
  // No WM_NEWSREADY reaches the window after this.
  void Detach();
  [[nodiscard]] bool Busy() const { return FBusy.load(); }
  bool WaitFor(std::chrono::milliseconds timeout);
  [[nodiscard]] platform::HttpOutcome Outcome() const { return outcome_; }

 private:
  TGetNews(std::shared_ptr<TMessageTarget> wnd, std::wstring msgIds, std::wstring newsUrl, std::wstring langCodes,
           platform::HttpLimits limits);
  void Execute();

  std::vector<TNewsInfo> fNewsList;
  std::atomic<bool> FBusy{true};
  std::wstring FNewsUrl;
  std::wstring FMsg;
  std::wstring FMsgIDs;
  std::shared_ptr<TMessageTarget> FWnd;

  std::wstring langCodes_;
  platform::HttpLimits limits_;
  std::shared_ptr<platform::HttpApi> http_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> detached_{false};
  platform::HttpOutcome outcome_ = platform::HttpOutcome::Unreachable;
  std::mutex endMutex_;
  std::condition_variable ended_;
  bool running_ = true;
};

}  // namespace kelvara::online
