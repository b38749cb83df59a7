// The task scheduler over Task Scheduler 2.0 and 1.0 (COM). COM is
// initialised on the first call's thread and stays so for the object's
// life; the 2.0 service with its root folder and the 1.0 scheduler object
// are made on first use and kept, so the object is used on that thread
// only (the window thread, or kelvara-cli's main thread).
#pragma once

#include <windows.h>

#include <mstask.h>
#include <taskschd.h>

#include <optional>

#include "platform/SchedulerApi.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {

class Win32Scheduler final : public SchedulerApi {
 public:
  Win32Scheduler() noexcept = default;
  Win32Scheduler(const Win32Scheduler&) = delete;
  Win32Scheduler& operator=(const Win32Scheduler&) = delete;
  ~Win32Scheduler() override;

  long EnsureService() override;
  bool Connect() override;
  std::optional<RegisteredTask> FindTask(const std::wstring& folder, const std::wstring& name) override;
  TaskRegistrationResult RegisterTask(const std::wstring& folder, const std::wstring& name,
                                      const TaskDefinition& definition) override;
  long DeleteTask(const std::wstring& folder, const std::wstring& name) override;
  std::optional<FoundJob> FindJob(const std::wstring& name) override;
  long DeleteJob(const std::wstring& name) override;
  JobCreation CreateJob(const JobDefinition& job, const JobTrigger& trigger) override;

 private:
  void EnsureCom();
  ComPtr<ITaskFolder> OpenFolder(const std::wstring& folder, bool create);
  ITaskScheduler* JobScheduler();

  std::optional<HRESULT> fComResult;
  bool fTried = false;
  ComPtr<ITaskService> fService;
  ComPtr<ITaskFolder> fRoot;
  ComPtr<ITaskScheduler> fJobs;
};

}  // namespace kelvara::platform::win32
