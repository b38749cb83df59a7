// The Win32 view of the automatic mode: a hidden top-level window of class
// "TFrmAutoRun" (a message-only window would escape FindWindow on Windows,
// and the single-instance rule finds the running run by it), its tray icon
// with an Exit menu, and the result notice. The engines' notifications are
// handed to the window's thread with SendMessageW, so the run's state works
// there (and writes the configuration there).
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "autoclean/UAutoRun.h"
#include "ui/win32/TrayAnimation.h"
#include "ui/win32/Window.h"
#include "ui/win32/WindowMessageTarget.h"

namespace kelvara::ui::win32 {

class TWin32AutoRunWindow final : public TWindow, public TAutoRunView {
 public:
  TWin32AutoRunWindow();
  ~TWin32AutoRunWindow() override;

  // Creates the hidden window, runs the state's creation and starts the
  // 300 ms timer of the run.
  void Open(const std::vector<std::wstring>& arguments, TAutoRunFolders folders);

  bool ShowTrayIcon() override;
  void SetTrayAnimation(bool on) override;
  void SetTrayHint(const std::wstring& hint) override;
  bool IsFullScreenActive() override;
  void ShowNotice(std::int64_t totalErrors, std::int32_t cleanErrors) override;
  bool AskStopAndExit(const std::wstring& question) override;
  void Close() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool AddTrayIcon();
  void RemoveTrayIcon();

  std::unique_ptr<TWindowMessageTarget> fEngineTarget;
  std::unique_ptr<TFrmAutoRun> fState;
  UINT fTaskbarCreated = 0;
  std::unique_ptr<TTrayAnimation> fAnimation;
  int fAnimationStep = 0;
  NOTIFYICONDATAW fTray{};
  bool fTrayShown = false;
};

}  // namespace kelvara::ui::win32
