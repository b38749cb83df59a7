// Program start on Windows: the facts and actions of the start-up
// decision over the real system (tokens, the scheduler, the shell, named
// mutexes, window lookup by class name).
#pragma once

#include <vector>

#include "platform/win32/Win32Handle.h"
#include "shell/ProgramStart.h"

namespace kelvara::ui::win32 {

class TWin32Start final : public TStartPlatform {
 public:
  bool IsAdministratorsMember() override;
  bool IsElevated() override;
  unsigned WindowsMajorVersion() override;
  bool SkipUacTaskStartsThisProgram() override;
  void RunSkipUacTask() override;
  void RunElevated(const std::wstring& parameter) override;
  void RestartWithoutArguments() override;
  bool TakeNamedMutex(const std::wstring& name) override;
  bool BringWindowForward(const std::wstring& className) override;
  void Wait(int milliseconds) override;

 private:
  // Held until the process ends.
  std::vector<platform::win32::KernelHandle> fMutexes;
};

}  // namespace kelvara::ui::win32
