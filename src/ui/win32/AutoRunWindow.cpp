/*
 * Hosts the background auto-run state, TFrmAutoRun, in a hidden Win32 window that owns a tray
 * icon. Open creates the window, then a message target that brings the engines' notifications back
 * to this thread, then the state, and finally a one-shot timer that calls the state's tmr1Timer.
 * HandleMessage forwards scan and clean notifications to the state, animates the icon on a second
 * timer, and offers Exit from the icon's menu. It also handles closing, session end and task-bar
 * restarts, removing the icon in every path that destroys the window.
 */
#include "ui/win32/AutoRunWindow.h"

#include <commctrl.h>

#include <array>

#include "autoclean/FullScreenRule.h"
#include "config/LangLookup.h"
#include "shell/ProgramStart.h"
#include "ui/win32/MessageDialog.h"
#include "ui/win32/NoticeWindow.h"
#include "ui/win32/TrayAnimation.h"
#include "ui/win32/UiHandles.h"
#include "ui/win32/WindowMessageTarget.h"

namespace kelvara::ui::win32 {
namespace {

constexpr UINT kTrayMessage = WM_APP + 10;
constexpr UINT_PTR kStartTimer = 1;
constexpr UINT_PTR kAnimationTimer = 2;
constexpr int kExitCommand = 1;

}  // namespace

TWin32AutoRunWindow::TWin32AutoRunWindow() = default;

TWin32AutoRunWindow::~TWin32AutoRunWindow() { RemoveTrayIcon(); }

void TWin32AutoRunWindow::Open(const std::vector<std::wstring>& arguments, TAutoRunFolders folders) {
  RegisterWindowClass(kAutoRunWindowClass, ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)), nullptr);
  // A top-level popup that is never shown.
  CreateWindowOf(kAutoRunWindowClass, kApplicationTitle, WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0, nullptr);
  // The engines' notifications reach the state on this window's thread.
  fEngineTarget = std::make_unique<TWindowMessageTarget>(Handle());
  // Registration can return 0; the default branch checks for this so that no other message is
  // mistaken for it.
  fTaskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  fState = std::make_unique<TFrmAutoRun>(*this, std::move(folders));
  // The timer starts after FormCreate, so tmr1Timer runs about 300 ms later, from the message
  // loop.
  fState->FormCreate(arguments, fEngineTarget.get());
  ::SetTimer(Handle(), kStartTimer, 300, nullptr);
}

bool TWin32AutoRunWindow::ShowTrayIcon() {
  // A repeated call keeps the icon that was already added.
  if (fTrayShown) return true;
  fTray.cbSize = sizeof(fTray);
  fTray.hWnd = Handle();
  fTray.uID = 1;
  fTray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP;
  fTray.uCallbackMessage = kTrayMessage;
  fTray.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  // _TRUNCATE cuts the text to fit szTip instead of failing.
  wcsncpy_s(fTray.szTip, kApplicationTitle, _TRUNCATE);
  fTrayShown = AddTrayIcon();
  return fTrayShown;
}

void TWin32AutoRunWindow::SetTrayAnimation(bool on) {
  if (!on) {
    ::KillTimer(Handle(), kAnimationTimer);
    return;
  }
  // Frames are built once, from the tray icon, on first use. Turning animation off only stops the
  // timer, so the current frame stays shown.
  if (!fAnimation) fAnimation = std::make_unique<TTrayAnimation>(fTray.hIcon);
  ::SetTimer(Handle(), kAnimationTimer, 250, nullptr);
}

void TWin32AutoRunWindow::SetTrayHint(const std::wstring& hint) {
  if (!fTrayShown) return;
  // Only the tip is changed here.
  fTray.uFlags = NIF_TIP | NIF_SHOWTIP;
  wcsncpy_s(fTray.szTip, hint.c_str(), _TRUNCATE);
  ::Shell_NotifyIconW(NIM_MODIFY, &fTray);
}

bool TWin32AutoRunWindow::IsFullScreenActive() {
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  std::array<TCornerWindow, 4> corners;
  // Samples one pixel in from each screen corner. On 1920 by 1080 the points are (1,1), (1919,1),
  // (1,1079) and (1919,1079).
  const POINT points[] = {{1, 1}, {width - 1, 1}, {1, height - 1}, {width - 1, height - 1}};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const HWND at = ::WindowFromPoint(points[i]);
    const HWND top = at == nullptr ? nullptr : ::GetAncestor(at, GA_ROOT);
    wchar_t className[64] = L"";
    if (top != nullptr) ::GetClassNameW(top, className, static_cast<int>(std::size(className)));
    corners[i].window = reinterpret_cast<std::uintptr_t>(top);
    // Desktop and shell windows are marked so the rule can tell them apart from a program's
    // window.
    corners[i].desktopOrShell =
        top == ::GetDesktopWindow() || top == ::GetShellWindow() || IsDesktopWindowClass(className);
  }
  return kelvara::IsFullScreenActive(corners);
}

void TWin32AutoRunWindow::ShowNotice(std::int64_t totalErrors, std::int32_t cleanErrors) {
  TWin32NoticeWindow notice;
  notice.ShowModal(totalErrors, cleanErrors);
}

bool TWin32AutoRunWindow::AskStopAndExit(const std::wstring& question) {
  return ShowMessageDialog(nullptr, mtWarning, question, mbYesNo) == mrYes;
}

void TWin32AutoRunWindow::Close() { ::PostMessageW(Handle(), WM_APP + 11, 0, 0); }

bool TWin32AutoRunWindow::AddTrayIcon() {
  if (::Shell_NotifyIconW(NIM_ADD, &fTray) == FALSE) return false;
  // The version is set only after a successful add. Version 4 puts the tray event in
  // LOWORD(lParam), which kTrayMessage reads.
  fTray.uVersion = NOTIFYICON_VERSION_4;
  ::Shell_NotifyIconW(NIM_SETVERSION, &fTray);
  return true;
}

void TWin32AutoRunWindow::RemoveTrayIcon() {
  if (!fTrayShown) return;
  ::Shell_NotifyIconW(NIM_DELETE, &fTray);
  fTrayShown = false;
}

LRESULT TWin32AutoRunWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_REGSCAN:
    case WM_REGCLEAN:
      return fState->Send(message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kStartTimer) {
        ::KillTimer(Handle(), kStartTimer);
        fState->tmr1Timer();
      } else if (wParam == kAnimationTimer && fTrayShown && fAnimation) {
        // A copy is changed so that fTray keeps the original icon. The step counter picks the next
        // frame.
        NOTIFYICONDATAW step = fTray;
        step.uFlags = NIF_ICON | NIF_SHOWTIP;
        step.hIcon = fAnimation->Frame(++fAnimationStep);
        ::Shell_NotifyIconW(NIM_MODIFY, &step);
      }
      return 0;
    case kTrayMessage:
      if (LOWORD(lParam) == WM_RBUTTONUP || LOWORD(lParam) == WM_CONTEXTMENU) {
        const MenuHandle menu(::CreatePopupMenu());
        ::AppendMenuW(menu.get(), MF_STRING, kExitCommand, L"E&xit");
        POINT at{};
        ::GetCursorPos(&at);
        ::SetForegroundWindow(Handle());
        const int chosen = static_cast<int>(
            ::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr));
        if (chosen == kExitCommand) fState->Exit1Click();
      }
      return 0;
    // Close posts this message, so the window is destroyed from the message loop after the caller
    // of Close has returned.
    case WM_APP + 11:  // Close: the run is over
      RemoveTrayIcon();
      ::DestroyWindow(Handle());
      return 0;
    case WM_CLOSE:
      // The window stays when the state refuses to close.
      if (fState->FormCloseQuery()) {
        RemoveTrayIcon();
        ::DestroyWindow(Handle());
      }
      return 0;
    case WM_QUERYENDSESSION:
      // Log-off or shutdown asks as a close does: while a scan or clean
      // runs the user is asked, and a Yes stops the engine and holds the
      // session's end until the engine's end has closed the window (a clean
      // records its backup first).
      return fState->FormCloseQuery() ? TRUE : FALSE;
    case WM_ENDSESSION:
      // The session ends with the process: the icon must not stay behind.
      if (wParam != FALSE) RemoveTrayIcon();
      return 0;
    case WM_DESTROY:
      RemoveTrayIcon();
      ::PostQuitMessage(0);
      return 0;
    default:
      // A restarted task bar has lost the icon: add it again.
      if (message == fTaskbarCreated && fTaskbarCreated != 0 && fTrayShown) {
        AddTrayIcon();
        return 0;
      }
      return TWindow::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
