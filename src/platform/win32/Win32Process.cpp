/*
 * Starts programs and waits for them, hands work to the shell, writes shortcut files and asks
 * Windows to restart. The two waiting runners start the command line in a new console. While the
 * child runs, they keep the calling thread's window painting and its sent messages flowing. One
 * waits without a limit, and the other wakes every 100 ms to ask whether it should stop. The shell
 * and shortcut calls hold a ComApartment for their duration.
 */
#include "platform/win32/Win32Process.h"

#include <windows.h>

#include <objbase.h>
#include <reason.h>
#include <shellapi.h>
#include <shlobj.h>
// The facility's ShellExecute is not the A/W macro of <shellapi.h>.
#undef ShellExecute

#include "platform/win32/RegEditWindow.h"
#include "platform/win32/Win32Com.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {
namespace {

// An empty string reaches the shell as null rather than as empty text.
const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// Hands the paint messages of the calling thread to their windows; sent
// messages from other threads are delivered by PeekMessageW itself.
void DispatchPaintMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&message);
}

}  // namespace

int Win32Process::RunAndWait(const std::wstring& commandLine, int showState) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showState);
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, so it gets its own copy.
  std::wstring command = commandLine;
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started)) {
    // -1 means the program was not started; the same value is used when its exit code cannot be
    // read.
    return -1;
  }
  const KernelHandle process(started.hProcess);
  const KernelHandle thread(started.hThread);
  HANDLE waitFor = process.get();
  for (;;) {
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &waitFor, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE);
    // WAIT_OBJECT_0 is the process ending. WAIT_OBJECT_0 + 1 is paint or sent-message input, after
    // which the wait starts again.
    if (woke != WAIT_OBJECT_0 + 1) break;  // ended, or the wait failed
    DispatchPaintMessages();
  }
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process.get(), &exitCode)) return -1;
  return static_cast<int>(exitCode);
}

int Win32Process::RunAndWaitStoppable(const std::wstring& commandLine, const std::function<bool()>& stopRequested) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  std::wstring command = commandLine;
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started)) {
    return -1;
  }
  const KernelHandle process(started.hProcess);
  const KernelHandle thread(started.hThread);
  // The calling window keeps painting while it waits.
  HANDLE waitFor = process.get();
  for (;;) {
    // Wakes at least every 100 ms, so the stop check below runs even when the process is quiet and
    // no messages arrive.
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &waitFor, FALSE, 100, QS_PAINT | QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0 + 1) DispatchPaintMessages();
    if (woke != WAIT_TIMEOUT && woke != WAIT_OBJECT_0 + 1) break;  // ended, or the wait failed
    // Checked after every timeout or message wake. A stop ends the process with exit code 1 and
    // waits for it to be gone before reporting kRunStopped.
    if (stopRequested && stopRequested()) {
      ::TerminateProcess(process.get(), 1);
      ::WaitForSingleObject(process.get(), INFINITE);
      return kRunStopped;
    }
  }
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process.get(), &exitCode)) return -1;
  return static_cast<int>(exitCode);
}

long Win32Process::ShellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                                const std::wstring& folder, int showState) {
  const ComApartment com;
  const HINSTANCE result =
      ::ShellExecuteW(nullptr, OrNull(verb), file.c_str(), OrNull(parameters), OrNull(folder), showState);
  // The shell reports success with a value above 32 and an error code otherwise; the HINSTANCE is
  // passed on as that number.
  return static_cast<long>(reinterpret_cast<INT_PTR>(result));
}

bool Win32Process::RunElevated(const std::wstring& parameters) {
  std::wstring program(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  // GetModuleFileNameW returns the buffer size when the path was cut short, so a length of
  // MAX_PATH or more counts as a failure.
  if (length == 0 || length >= program.size()) return false;
  program.resize(length);
  const ComApartment com;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_UNICODE;  // 0x4040
  // The runas verb starts this same program asking for elevation. The result tells only whether it
  // started, not how it ran.
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = OrNull(parameters);
  info.nShow = SW_SHOWNORMAL;
  const bool started = ::ShellExecuteExW(&info) != FALSE;
  // The new process runs on its own; its handle is not needed here.
  const KernelHandle process(info.hProcess);
  return started;
}

bool Win32Process::CreateShortcut(const ShortcutDetails& shortcut, const std::wstring& linkPath) {
  if (linkPath.empty()) return false;
  const ComApartment com;
  ComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.put())))) {
    return false;
  }
  link.get()->SetPath(shortcut.target.c_str());
  link.get()->SetArguments(shortcut.arguments.c_str());
  link.get()->SetWorkingDirectory(shortcut.workingFolder.c_str());
  if (!shortcut.iconFile.empty()) link.get()->SetIconLocation(shortcut.iconFile.c_str(), 0);
  ComPtr<IPersistFile> file;
  if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put())))) return false;
  // The Set calls' results are not checked, so only saving decides the outcome; TRUE makes
  // linkPath the object's current file.
  return SUCCEEDED(file.get()->Save(linkPath.c_str(), TRUE));
}

bool Win32Process::RestartWindows() {
  // ExitWindowsEx only starts the restart, so true means the request was accepted. The reason is
  // recorded as planned application maintenance.
  return ::ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_MAINTENANCE |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

// A 64-bit program starts the native editor, so the file-system
// redirection of 32-bit programs does not come into play.
bool Win32Process::ShowInRegistryEditor(const std::wstring& fullPath, const std::wstring& valueName) {
  return ShowInRegistryEditorWindow(fullPath, valueName);
}

}  // namespace kelvara::platform::win32
