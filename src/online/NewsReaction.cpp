/*
 * Keeps one news worker and the set of ids opened through this object. Items stays empty until the
 * worker is no longer busy; NextItem is the first of its items whose id is not in that set, and
 * Buttons and both click handlers decide by it. Close stops and releases the worker, as the
 * destructor does too.
 */
#include "online/NewsReaction.h"

#include <algorithm>

#include "config/LangLookup.h"
#include "platform/Text.h"

namespace kelvara::online {

TNewsControl::~TNewsControl() { Close(); }

bool TNewsControl::Start(std::shared_ptr<TMessageTarget> window, const std::wstring& msgIds,
                         const std::wstring& newsUrl, const std::wstring& langCodes, platform::HttpLimits limits) {
  // A worker already held makes this false; only Close clears it.
  if (fGetNewsThread) return false;
  fGetNewsThread = TGetNews::Create(std::move(window), msgIds, newsUrl, langCodes, limits);
  return true;
}

const std::vector<TNewsInfo>& TNewsControl::Items() const {
  static const std::vector<TNewsInfo> kNone;
  // A static empty list, so the returned reference stays valid in both cases.
  if (!fGetNewsThread || fGetNewsThread->Busy()) return kNone;
  return fGetNewsThread->NewsList();
}

const TNewsInfo* TNewsControl::NextItem() const {
  for (const TNewsInfo& item : Items()) {
    if (opened_.count(item.id) == 0) return &item;
  }
  return nullptr;
}

TNewsButtons TNewsControl::Buttons() const {
  const bool any = NextItem() != nullptr;
  return TNewsButtons{any, !any};
}

bool TNewsControl::NewsButtonClick(TUpdateHost& host, std::wstring& msgIds) {
  const TNewsInfo* item = NextItem();
  if (item == nullptr) return false;
  // Marked before the page opens, so the next click moves on to the following item.
  opened_.insert(item->id);
  msgIds = WithShownNewsId(msgIds, item->id);
  if (!item->url.empty()) {
    host.OpenWebPage(item->url);
  } else if (!Trim(item->title).empty()) {
    host.ShowInformation(item->title);
  }
  return true;
}

bool TNewsControl::MessagesButtonClick(TUpdateHost& host) const {
  if (NextItem() != nullptr) return false;
  host.ShowInformation(LangLookup(L"Message", L"NoNews", L"You have no unread message."));
  return true;
}

void TNewsControl::Close() {
  if (!fGetNewsThread) return;
  fGetNewsThread->Terminate();
  fGetNewsThread->Detach();
  fGetNewsThread.reset();
}

std::wstring WithShownNewsId(const std::wstring& msgIds, int id) {
  const std::wstring text = std::to_wstring(id);
  const std::vector<std::wstring> shown = SplitTrimmed(msgIds, L',');
  if (std::find(shown.begin(), shown.end(), text) != shown.end()) return msgIds;
  const std::wstring kept = Trim(msgIds);
  if (kept.empty()) return text;
  // Example: "3, 5," with id 7 gives "3, 5,7"; with id 5 the text is returned as it was.
  return kept.back() == L',' ? kept + text : kept + L"," + text;
}

}  // namespace kelvara::online
