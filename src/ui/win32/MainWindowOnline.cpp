/*
 * Connects the main window to the update-check and news workers. The workers reach the window
 * thread through TMainWindowThread, which sends kRunOnlineCall; HandleMessage runs the call and
 * answers kOnlineCallRan, while WM_NEWSREADY from the news target refreshes the caption buttons.
 * The host callbacks turn the workers' reactions into the view's dialogs, the shell and a posted
 * close. Close must run before the window is destroyed; the destructor calls it again.
 */
#include "ui/win32/MainWindowOnline.h"

#include "ProgramVersion.h"
#include "config/LangLookup.h"
#include "online/JsonReply.h"
#include "online/OnlineAddresses.h"
#include "sysutil/ShellActions.h"
#include "ui/win32/WindowMessageTarget.h"

namespace kelvara::ui::win32 {
namespace {

// The main window's thread as the update check sees it: a call is sent to
// the window and runs in its window procedure. A send to a window that is
// gone fails and the call does not run.
class TMainWindowThread final : public online::TWindowThread {
 public:
  explicit TMainWindowThread(HWND window) : fWindow(window) {}
  // SendMessageW blocks the worker until the window procedure has run the call, so the pointer to
  // `call` stays valid; any other answer, such as 0 from a window that is gone, reports false.
  bool Synchronize(const std::function<void()>& call) override {
    return ::SendMessageW(fWindow, kRunOnlineCall, 0, reinterpret_cast<LPARAM>(&call)) == kOnlineCallRan;
  }

 private:
  HWND fWindow;
};

}  // namespace

TMainWindowOnline::TMainWindowOnline(HWND window, TFrmKLV& state, TMainView& view)
    : fWindow(window),
      fState(state),
      fView(view),
      fNewsTarget(std::make_shared<TWindowMessageTarget>(window)),
      fCheckNew(*this, std::make_shared<TMainWindowThread>(window), online::UpdateCheckAddress(), kBuildNumber) {}

TMainWindowOnline::~TMainWindowOnline() { Close(); }

void TMainWindowOnline::RegisterCommands() {
  fState.SetCommand(L"AutoUpdateCheck", [this] { fCheckNew.StartAutomatic(fState.Config(), Now()); });
  fState.SetCommand(L"pmCheckNew", [this] { fCheckNew.StartByUser(fState.Config(), Now()); });
  fState.SetCommand(L"NewsQuery", [this] {
    fNews.Start(fNewsTarget, fState.Config().Msgids, online::NewsAddress(),
                CurrentLanguageText(L"Translation", L"LangCode"));
  });
  ShowNewsButtons();
}

bool TMainWindowOnline::HandleMessage(UINT message, LPARAM lParam, LRESULT& result) {
  if (message == kRunOnlineCall) {
    RunSentCall(lParam);
    result = kOnlineCallRan;
    return true;
  }
  if (message == online::WM_NEWSREADY) {
    ShowNewsButtons();
    result = 0;
    return true;
  }
  return false;
}

void TMainWindowOnline::ShowNewsButtons() {
  const online::TNewsButtons buttons = fNews.Buttons();
  // The hint changes only when a next item exists; otherwise the button keeps its previous hint.
  if (const online::TNewsInfo* next = fNews.NextItem()) fView.SetComponentHint(L"btnnews", next->title);
  fView.SetComponentVisible(L"btnnews", buttons.news);
  fView.SetComponentVisible(L"btnmessage", buttons.messages);
}

void TMainWindowOnline::NewsButtonClick() {
  // The buttons are read again after the click so that they match the state the click leaves.
  fNews.NewsButtonClick(*this, fState.Config().Msgids);
  ShowNewsButtons();
}

void TMainWindowOnline::MessagesButtonClick() { fNews.MessagesButtonClick(*this); }

void TMainWindowOnline::Close() {
  fCheckNew.Close();
  fNews.Close();
}

void TMainWindowOnline::ShowInformation(const std::wstring& text) { fView.ShowMessage(mtInformation, text, mbOK); }

bool TMainWindowOnline::AskYesNo(const std::wstring& text) {
  return fView.ShowMessage(mtInformation, text, mbYesNo) == mrYes;
}

void TMainWindowOnline::OpenWebPage(const std::wstring& address) {
  // Only web addresses reach the shell's "open": anything else could run a program.
  const std::wstring web = online::SafeAddress(address);
  if (!web.empty()) OpenURL(web);
}

void TMainWindowOnline::StoreVerInfo(const std::wstring& blogUrl) { fState.StoreVerInfo(blogUrl); }

// Posted, not sent, so the close runs after the current message returns instead of inside the
// calling reaction.
void TMainWindowOnline::CloseMainWindow() { ::PostMessageW(fWindow, WM_CLOSE, 0, 0); }

}  // namespace kelvara::ui::win32
