// Kelvara.exe: the run mode from the command line, the start-up decision
// (elevation, a second start handed to the running window), then the
// window of the mode and the message loop. The exit code is 0.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "config/DataFolders.h"
#include "platform/Platform.h"
#include "platform/win32/Win32Platform.h"
#include "scanner/UserProfiles.h"
#include "shell/ProgramStart.h"
#include "sysutil/AdminFlag.h"
#include "sysutil/SystemStartup.h"
#include "ui/win32/AutoRunWindow.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/MessageDialog.h"
#include "ui/win32/Win32Start.h"
#include "ui/win32/Window.h"

namespace {

using namespace kelvara;
using namespace kelvara::ui::win32;

constexpr int kAppDataFolder = 26;  // CSIDL_APPDATA

// Index 0, the program path, is skipped, so the result holds the arguments only.
std::vector<std::wstring> CommandLineArguments() {
  int count = 0;
  LPWSTR* raw = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(raw[i]);
  ::LocalFree(raw);
  return arguments;
}

// The message loop of the main thread until WM_QUIT; its exit code.
int RunMessageLoop(HWND mainWindow, HACCEL accelerators) {
  MSG msg{};
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and either one ends the loop.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Accelerators are tried first, then dialog keyboard navigation for the main window. Only
    // messages neither one uses are dispatched.
    if (accelerators != nullptr && ::TranslateAcceleratorW(mainWindow, accelerators, &msg)) continue;
    if (mainWindow != nullptr && ::IsDialogMessageW(mainWindow, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // After WM_QUIT, wParam holds the code given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

int RunProgram() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The platform is installed before any step that uses platform services, such as the
  // special-folder lookup below.
  platform::Install(platform::MakeWin32Platform());
  InitSystemUtilities();
  InitIsAdmin();
  const std::vector<std::wstring> arguments = CommandLineArguments();
  const TStartArguments start = ParseStartArguments(arguments);
  {
    // The decision object lives to the end of this block, so any mutexes it took stay held through
    // the message loop.
    TWin32Start decision;
    // Every outcome other than running here ends the process at once with code 0.
    if (DecideStart(start, decision) != soRunHere) return 0;
    LoadUserList();
    const std::wstring programFolder = ProgramFolder();
    const std::wstring appData = platform::System().SpecialFolder(kAppDataFolder);
    // The automatic run has no main window, so its loop does no accelerator or dialog handling,
    // and the run exits with 0.
    if (start.Mode == rmAutomatic) {
      TWin32AutoRunWindow window;
      window.Open(arguments, TAutoRunFolders{programFolder, appData, L""});
      RunMessageLoop(nullptr, nullptr);
      return 0;
    }
    TFontCache fonts;
    // The engines are declared before the window, so they are destroyed after it.
    const std::unique_ptr<TEngineControl> engines = MakeProcessEngines();
    TWin32MainWindow window(fonts, *engines, TMainFolders{programFolder, appData});
    window.Open(arguments);
    return RunMessageLoop(window.Handle(), window.Accelerators());
  }
}

}  // namespace

// Any exception that escapes RunProgram is shown in an error dialog, and the exit code is then 1.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    return RunProgram();
  } catch (...) {
    ShowMessageDialog(nullptr, mtError, CurrentExceptionText(), mbOK);
    return 1;
  }
}
