// What the main window does about the news: it starts the news worker once
// per show, and on WM_NEWSREADY shows the news button exactly when there
// are items and the messages button exactly when there are none. A click
// on the messages button without news says "NoNews".
//
//   FormShow:           fNews.Start(self, config.Msgids, NewsAddress(), CurrentLanguageText(L"Translation",
//   L"LangCode")); WM_NEWSREADY:       TNewsButtons b = fNews.Buttons(); view.ShowNewsButton(b.news);
//   view.ShowMessagesButton(b.messages); messages button:    fNews.MessagesButtonClick(host); program end:
//   fNews.Close();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/UCheckNewThread.h"
#include "online/UpdateReaction.h"

namespace kelvara::online {

struct TNewsButtons {
  bool news = false;
  bool messages = true;
};

class TNewsControl {
 public:
  TNewsControl() = default;
  TNewsControl(const TNewsControl&) = delete;
  TNewsControl& operator=(const TNewsControl&) = delete;
  ~TNewsControl();

  // Starts the news worker unless one exists already; true when it started.
  bool Start(std::shared_ptr<TMessageTarget> window, const std::wstring& msgIds, const std::wstring& newsUrl,
             const std::wstring& langCodes, platform::HttpLimits limits = {});
  // After WM_NEWSREADY: the items (empty before).
  [[nodiscard]] const std::vector<TNewsInfo>& Items() const;
  [[nodiscard]] TNewsButtons Buttons() const;
  // Shows [Message] "NoNews" when there is no news; true when shown.
  bool MessagesButtonClick(TUpdateHost& host) const;
  // Program end: the worker is stopped and detached, not awaited.
  void Close();

 private:
  std::shared_ptr<TGetNews> fGetNewsThread;
};

}  // namespace kelvara::online
