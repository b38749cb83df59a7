/*
 * Implements TStartPlatform over Windows. Most members forward to the system utilities, to the
 * installed platform's process and host-file services, or to direct Win32 calls. TakeNamedMutex
 * keeps every mutex handle it gets in fMutexes, so those names stay held for as long as this
 * object lives.
 */
#include "ui/win32/Win32Start.h"

#include "autoclean/UTaskFun.h"
#include "platform/Platform.h"
#include "sysutil/RunElevatedSupport.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara::ui::win32 {

bool TWin32Start::IsAdministratorsMember() { return kelvara::IsAdministratorsMember(); }

bool TWin32Start::IsElevated() { return kelvara::IsElevated(); }

unsigned TWin32Start::WindowsMajorVersion() { return GetOsVersion().major; }

bool TWin32Start::SkipUacTaskStartsThisProgram() {
  // The task counts only when it exists and starts this program's own file.
  return TaskExists(kSkipUacTaskName, kSkipUacTaskFolder, platform::HostFiles().ProgramFile());
}

void TWin32Start::RunSkipUacTask() {
  platform::Process().ShellExecute(L"open", L"schtasks.exe", L"/run /TN \"\\Nefolab\\KLVSkipUAC\"", L"",
                                   platform::kSwHide);
}

void TWin32Start::RunElevated(const std::wstring& parameter) { kelvara::RunElevated(parameter); }

void TWin32Start::RestartWithoutArguments() {
  platform::Process().ShellExecute(L"open", platform::HostFiles().ProgramFile(), L"", L"", platform::kSwShowNormal);
}

bool TWin32Start::TakeNamedMutex(const std::wstring& name) {
  platform::win32::KernelHandle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
  // GetLastError is read right after CreateMutexW. ERROR_ALREADY_EXISTS comes with a valid handle,
  // so a mutex that already existed is kept too.
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (mutex) fMutexes.push_back(std::move(mutex));
  // True means no mutex of that name existed before this call.
  return !existed;
}

bool TWin32Start::BringWindowForward(const std::wstring& className) {
  // Finds any top-level window of the class, whatever its title. OpenIcon restores it if it is
  // minimised, before it is brought forward.
  const HWND window = ::FindWindowW(className.c_str(), nullptr);
  if (window == nullptr) return false;
  ::OpenIcon(window);
  ::SetForegroundWindow(window);
  return true;
}

void TWin32Start::Wait(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace kelvara::ui::win32
