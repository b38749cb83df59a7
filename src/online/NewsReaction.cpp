#include "online/NewsReaction.h"

#include "config/LangLookup.h"

namespace kelvara::online {

TNewsControl::~TNewsControl() { Close(); }

bool TNewsControl::Start(std::shared_ptr<TMessageTarget> window, const std::wstring& msgIds,
                         const std::wstring& newsUrl, const std::wstring& langCodes, platform::HttpLimits limits) {
  if (fGetNewsThread) return false;
  fGetNewsThread = TGetNews::Create(std::move(window), msgIds, newsUrl, langCodes, limits);
  return true;
}

const std::vector<TNewsInfo>& TNewsControl::Items() const {
  static const std::vector<TNewsInfo> kNone;
  if (!fGetNewsThread || fGetNewsThread->Busy()) return kNone;
  return fGetNewsThread->NewsList();
}

TNewsButtons TNewsControl::Buttons() const {
  const bool any = !Items().empty();
  return TNewsButtons{any, !any};
}

bool TNewsControl::MessagesButtonClick(TUpdateHost& host) const {
  if (!Items().empty()) return false;
  host.ShowInformation(LangLookup(L"Message", L"NoNews", L"You have no unread message."));
  return true;
}

void TNewsControl::Close() {
  if (!fGetNewsThread) return;
  fGetNewsThread->Terminate();
  fGetNewsThread->Detach();
  fGetNewsThread.reset();
}

}  // namespace kelvara::online
