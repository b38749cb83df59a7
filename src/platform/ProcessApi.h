// Running programs, the shell, shortcuts and restarting Windows.
#pragma once

#include <functional>
#include <string>

namespace kelvara::platform {

inline constexpr int kSwHide = 0;
inline constexpr int kSwShowNormal = 1;
inline constexpr int kSwShowMaximized = 3;
// RunAndWaitStoppable's result for a program ended by the stop request.
inline constexpr int kRunStopped = -2;

struct ShortcutDetails {
  std::wstring target;
  std::wstring arguments;
  std::wstring workingFolder;
  std::wstring iconFile;  // empty: no icon
};

class ProcessApi {
 public:
  virtual ~ProcessApi() = default;

  // Starts a command line and waits for it, handing paint and sent messages
  // of the calling thread on; the exit code, or -1 when it cannot start.
  virtual int RunAndWait(const std::wstring& commandLine, int showState) = 0;
  // Starts a command line hidden and waits for it, testing `stopRequested`
  // every 100 ms; when it turns true the program is ended (TerminateProcess)
  // and the result is kRunStopped. Otherwise as RunAndWait.
  virtual int RunAndWaitStoppable(const std::wstring& commandLine, const std::function<bool()>& stopRequested) = 0;
  // ShellExecuteW; the shell's result (32 or less is a failure).
  virtual long ShellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                            const std::wstring& folder, int showState) = 0;
  // ShellExecuteExW with "runas" on the own program file and mask 0x4040.
  virtual bool RunElevated(const std::wstring& parameters) = 0;
  // Saves a shell link at `linkPath`; true when saving succeeded.
  virtual bool CreateShortcut(const ShortcutDetails& shortcut, const std::wstring& linkPath) = 0;
  // ExitWindowsEx with the reboot flag, no force.
  virtual bool RestartWindows() = 0;
  // Shows a key (a root's long name, "\" and the key path) and a value in
  // the registry editor, starting it when it is not running; false when
  // its window cannot be found.
  virtual bool ShowInRegistryEditor(const std::wstring& fullPath, const std::wstring& valueName) = 0;
};

}  // namespace kelvara::platform
