// What the main window does about the news: it starts the news worker once
// per show, and on WM_NEWSREADY shows the news button exactly when there
// are items not yet opened and the messages button exactly when there are
// none. A click on the news button opens the next item's page and records
// its id in the configuration's MsgIDs, so a later query skips it; a click
// on the messages button without news says "NoNews".
//
//   FormShow:         fNews.Start(target, config.Msgids, NewsAddress(),
//                                 CurrentLanguageText(L"Translation", L"LangCode"));
//   WM_NEWSREADY:     show the buttons as fNews.Buttons() says
//   news button:      fNews.NewsButtonClick(host, config.Msgids), then the buttons again
//   messages button:  fNews.MessagesButtonClick(host);
//   program end:      fNews.Close();
#pragma once

#include <memory>
#include <set>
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
  // The first item not opened yet; null when there is none.
  [[nodiscard]] const TNewsInfo* NextItem() const;
  [[nodiscard]] TNewsButtons Buttons() const;
  // Opens the next item's page (its title as information when it has no
  // address) and adds its id to `msgIds`; false when there is no item.
  bool NewsButtonClick(TUpdateHost& host, std::wstring& msgIds);
  // Shows [Message] "NoNews" when there is no news; true when shown.
  bool MessagesButtonClick(TUpdateHost& host) const;
  // Program end: the worker is stopped and detached, not awaited.
  void Close();

 private:
  std::shared_ptr<TGetNews> fGetNewsThread;
  std::set<int> opened_;
};

// `msgIds` (identifiers separated by ",") with `id` added unless present.
std::wstring WithShownNewsId(const std::wstring& msgIds, int id);

}  // namespace kelvara::online
