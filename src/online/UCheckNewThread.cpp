/*
 * Runs the update check and the news fetch on detached threads. Each thread holds a shared_ptr to
 * its worker, so the worker outlives the owner's reference. The update result reaches the window
 * through TWindowThread::Synchronize, and the news result through a WM_NEWSREADY message.
 * Terminate sets the atomic stop flag handed to HttpApi::Get, and Detach sets a flag tested before
 * any call reaches the window. At the end of Execute, running_ is cleared under endMutex_ and
 * ended_ is signalled; WaitFor waits for this.
 */
#include "online/UCheckNewThread.h"

#include <random>
#include <thread>
#include <utility>

#include "online/JsonReply.h"
#include "online/UpdateReply.h"
#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara::online {
namespace {

// The system's temporary folder with a trailing separator; "c:\" when its
// path holds an unexpanded "%".
std::wstring InfoFileFolder() {
  platform::HostFilesApi& files = platform::HostFiles();
  std::wstring folder = files.TempFolder();
  // The fallback path already ends in a separator.
  if (folder.find(L'%') != std::wstring::npos) return L"c:\\";
  // An empty folder becomes the separator alone.
  if (folder.empty() || folder.back() != files.Separator()) folder += files.Separator();
  return folder;
}

std::wstring RandomLetters(std::size_t count) {
  std::random_device device;
  std::mt19937 generator(device());
  std::uniform_int_distribution<int> letter(0, 25);
  std::wstring text;
  // Each letter lies in 'a'..'z', so eight letters give 26^8 possible file names.
  for (std::size_t i = 0; i < count; ++i) text += static_cast<wchar_t>(L'a' + letter(generator));
  return text;
}

}  // namespace

std::wstring GetUrlText(platform::HttpApi& http, const std::wstring& url, const platform::HttpLimits& limits,
                        const std::atomic<bool>* stop, platform::HttpOutcome* outcome) {
  const platform::HttpReply reply = http.Get(url, limits, stop);
  // The outcome is written even on failure, so the caller learns why the text is empty.
  if (outcome != nullptr) *outcome = reply.outcome;
  if (reply.outcome != platform::HttpOutcome::Ok) return {};
  return FromUtf8(ReplyText(reply.body));
}

// TCheckUpdate

TCheckUpdate::TCheckUpdate(int buildNumber, std::wstring checkUrl)
    : FCurBuild(buildNumber), FCheckURL(std::move(checkUrl)), http_(platform::HttpFacility()) {}

std::shared_ptr<TCheckUpdate> TCheckUpdate::Create(int buildNumber, std::wstring checkUrl) {
  return std::shared_ptr<TCheckUpdate>(new TCheckUpdate(buildNumber, std::move(checkUrl)));
}

void TCheckUpdate::Start(std::shared_ptr<TWindowThread> window) {
  // `window_` is set before the thread exists, so Execute always sees it.
  window_ = std::move(window);
  {
    std::lock_guard lock(endMutex_);
    // `running_` is set before the thread starts, so a WaitFor right after Start cannot return
    // true before the work has begun.
    running_ = true;
  }
  // The captured shared_from_this keeps the worker alive until Execute returns; Create guarantees
  // that a shared_ptr owns it.
  std::thread([self = shared_from_this()] { self->Execute(); }).detach();
}

void TCheckUpdate::Terminate() { stop_ = true; }

void TCheckUpdate::Detach() { detached_ = true; }

bool TCheckUpdate::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(endMutex_);
  // On timeout it returns false while the worker still runs; the predicate also covers spurious
  // wakeups.
  return ended_.wait_for(lock, timeout, [this] { return !running_; });
}

bool TCheckUpdate::OnWindowThread(const std::function<void()>& call) {
  // The early test spares a blocking round trip to a detached or absent window.
  if (detached_ || !window_) return false;
  bool ran = false;
  // The flag is tested again on the window thread, where Detach runs.
  window_->Synchronize([&] {
    if (detached_) return;
    call();
    ran = true;
  });
  return ran;
}

void TCheckUpdate::Execute() {
  FBusy = true;
  if (OnBegin) OnWindowThread([this] { OnBegin(*this); });
  Check();
  bool delivered = false;
  if (OnFinish) {
    // The 0 fills the reserved argument of TFindNewVerEvent.
    delivered = OnWindowThread([this] { OnFinish(*this, FInfoData, 0, FBlogUrl, FCurBuild, FDownLoadUrl, FVerInfo); });
  }
  // Once OnFinish has run, the information file is the receiver's to handle; otherwise the worker
  // removes the file it wrote.
  if (!delivered && infoFileWritten_) {
    platform::HostFileError ignored;
    platform::HostFiles().DeleteFile(FInfoData, ignored);
  }
  FBusy = false;
  std::lock_guard lock(endMutex_);
  // Cleared under the mutex so that a WaitFor testing its predicate cannot miss the notification.
  running_ = false;
  ended_.notify_all();
}

void TCheckUpdate::Check() {
  // Passing `stop_` lets Terminate cut the request short.
  const platform::HttpReply reply = http_->Get(FCheckURL, Limits, &stop_);
  outcome_ = reply.outcome;
  if (reply.outcome != platform::HttpOutcome::Ok) return;
  const std::string text = ReplyText(reply.body);
  // An empty or unparsable reply leaves replyRead_ false and every F-field at its start value.
  if (text.empty()) return;
  const std::optional<UpdateReply> parsed = ParseUpdateReply(text);
  if (!parsed) return;
  replyRead_ = true;
  // Without a build in the reply, FCurBuild stays the caller's own build, so OnFinish reports no
  // newer build.
  if (parsed->build) FCurBuild = *parsed->build;
  FBlogUrl = parsed->blogUrl;
  FDownLoadUrl = parsed->downloadUrl;
  FVerInfo = parsed->notes;
  // The information file is written only for a reply that parsed.
  SaveInfoFile(text);
}

void TCheckUpdate::SaveInfoFile(const std::string& text) {
  FInfoData = InfoFileFolder();
  // When the temp folder is missing, no file is written and infoFileWritten_ stays false.
  if (!platform::HostFiles().FolderExists(FInfoData)) return;
  FInfoData += RandomLetters(8) + L".ini";
  platform::HostFileError error;
  infoFileWritten_ =
      platform::HostFiles().WriteFileAtomic(FInfoData, EncodeText(FromUtf8(text), TextEncoding::Ansi), error);
}

// TGetNews

TGetNews::TGetNews(std::shared_ptr<TMessageTarget> wnd, std::wstring msgIds, std::wstring newsUrl,
                   std::wstring langCodes, platform::HttpLimits limits)
    : FNewsUrl(std::move(newsUrl)),
      FMsgIDs(std::move(msgIds)),
      FWnd(std::move(wnd)),
      langCodes_(std::move(langCodes)),
      limits_(limits),
      http_(platform::HttpFacility()) {}

std::shared_ptr<TGetNews> TGetNews::Create(std::shared_ptr<TMessageTarget> wnd, std::wstring msgIds,
                                           std::wstring newsUrl, std::wstring langCodes, platform::HttpLimits limits) {
  std::shared_ptr<TGetNews> news(
      new TGetNews(std::move(wnd), std::move(msgIds), std::move(newsUrl), std::move(langCodes), limits));
  // The thread starts inside Create. FBusy and running_ already start true, so Busy and WaitFor
  // are right from the first moment.
  std::thread([news] { news->Execute(); }).detach();
  return news;
}

void TGetNews::Terminate() { stop_ = true; }

void TGetNews::Detach() { detached_ = true; }

bool TGetNews::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(endMutex_);
  return ended_.wait_for(lock, timeout, [this] { return !running_; });
}

void TGetNews::Execute() {
  FMsg = GetUrlText(*http_, FNewsUrl, limits_, &stop_, &outcome_);
  // The list is cleared first, so a failed request leaves no stale items.
  fNewsList.clear();
  NewsFilter filter;
  filter.msgIds = FMsgIDs;
  filter.langCodes = langCodes_;
  filter.today = Now();
  // The text is turned back into UTF-8 because the news parser takes bytes.
  if (!FMsg.empty()) fNewsList = ParseNewsReply(ToUtf8(FMsg), filter);
  FBusy = false;
  // wParam carries the item count, which is 0 when the fetch or the parse failed.
  if (!detached_ && FWnd) FWnd->Send(WM_NEWSREADY, fNewsList.size(), 0);
  std::lock_guard lock(endMutex_);
  running_ = false;
  ended_.notify_all();
}

}  // namespace kelvara::online
