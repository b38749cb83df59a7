// The task scheduler over Task Scheduler 2.0 (COM). The service object and
// its root folder are made on the first Connect and kept; COM stays
// initialised on the creating thread for the object's life, so the object
// is used on that thread only.
#pragma once

#include <windows.h>

#include <taskschd.h>

#include "platform/SchedulerApi.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {

class Win32Scheduler final : public SchedulerApi {
 public:
  Win32Scheduler() noexcept;
  Win32Scheduler(const Win32Scheduler&) = delete;
  Win32Scheduler& operator=(const Win32Scheduler&) = delete;
  ~Win32Scheduler() override;

  bool Connect() override;
  std::optional<std::vector<std::wstring>> TaskNames(const std::wstring& folder) override;
  std::optional<std::wstring> FirstActionPath(const std::wstring& folder, const std::wstring& task) override;

 private:
  ComPtr<ITaskFolder> OpenFolder(const std::wstring& folder);

  HRESULT fComResult;
  bool fTried = false;
  ComPtr<ITaskService> fService;
  ComPtr<ITaskFolder> fRoot;
};

}  // namespace kelvara::platform::win32
