// The online services of the main window: the update check (automatic at
// the first show when due, and the menu entry "pmCheckNew") and the news
// (queried at the first show; the messages and news buttons). The rules
// are online::TUpdateCheck's and online::TNewsControl's; this unit hands
// the workers' calls to the window thread and answers the reactions with
// the window's dialogs and the shell.
//
// Program end: Close, called before the window is destroyed, stops and
// detaches both workers without waiting for them. A worker still running
// afterwards sends to a window that no longer exists, and that send simply
// fails, so nothing reaches this object or the window again.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "online/NewsReaction.h"
#include "online/UpdateReaction.h"
#include "shell/uMain.h"

namespace kelvara::ui::win32 {

// The message by which a worker runs a call on the main window's thread:
// lParam points to the call, the window answers kOnlineCallRan.
inline constexpr UINT kRunOnlineCall = WM_APP + 3;
inline constexpr LRESULT kOnlineCallRan = 1;

class TMainWindowOnline final : public online::TUpdateHost {
 public:
  // `window` receives the workers' messages; `state` and `view` are the
  // main window's.
  TMainWindowOnline(HWND window, TFrmKLV& state, TMainView& view);
  TMainWindowOnline(const TMainWindowOnline&) = delete;
  TMainWindowOnline& operator=(const TMainWindowOnline&) = delete;
  ~TMainWindowOnline() override;

  // Registers "AutoUpdateCheck", "pmCheckNew" and "NewsQuery" with the
  // state (before its FormCreate) and shows the buttons of a window
  // without news.
  void RegisterCommands();
  // kRunOnlineCall and WM_NEWSREADY; false for every other message.
  bool HandleMessage(UINT message, LPARAM lParam, LRESULT& result);
  void NewsButtonClick();
  void MessagesButtonClick();
  // Program end: both workers stopped and detached, not awaited.
  void Close();

  // online::TUpdateHost
  void ShowInformation(const std::wstring& text) override;
  bool AskYesNo(const std::wstring& text) override;
  void OpenWebPage(const std::wstring& address) override;
  void StoreVerInfo(const std::wstring& blogUrl) override;
  void CloseMainWindow() override;

 private:
  void ShowNewsButtons();

  HWND fWindow;
  TFrmKLV& fState;
  TMainView& fView;
  std::shared_ptr<TMessageTarget> fNewsTarget;
  online::TUpdateCheck fCheckNew;
  online::TNewsControl fNews;
};

}  // namespace kelvara::ui::win32
