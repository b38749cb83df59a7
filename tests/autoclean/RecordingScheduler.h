// A task scheduler in memory for the schedule tests: it keeps registered
// tasks and work items, records every call and every definition, and fails
// on request.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/SchedulerApi.h"
#include "platform/snapshot/SnapshotPlatform.h"

namespace kelvara::test {

class RecordingScheduler final : public platform::SchedulerApi {
 public:
  bool reachable = true;
  // Tasks by folder and exact name.
  std::map<std::pair<std::wstring, std::wstring>, platform::RegisteredTask> tasks;
  std::map<std::wstring, platform::FoundJob> jobs;
  // When set, RegisterTask answers this and registers nothing.
  std::optional<platform::TaskRegistrationResult> registerAnswer;
  // DeleteTask answers this; the task stays when `deleteKeepsTask` is set.
  long deleteTaskAnswer = 0;
  bool deleteKeepsTask = false;
  // Work items: the deletion's answer (an error keeps the item) and
  // CreateJob's answer (a saved item is kept).
  long deleteJobAnswer = 0;
  platform::JobCreation jobAnswer{true, true};

  std::vector<std::wstring> calls;
  std::vector<platform::TaskDefinition> registered;
  std::vector<std::pair<platform::JobDefinition, platform::JobTrigger>> createdJobs;

  long EnsureService() override;
  bool Connect() override;
  std::optional<platform::RegisteredTask> FindTask(const std::wstring& folder, const std::wstring& name) override;
  platform::TaskRegistrationResult RegisterTask(const std::wstring& folder, const std::wstring& name,
                                                const platform::TaskDefinition& definition) override;
  long DeleteTask(const std::wstring& folder, const std::wstring& name) override;
  std::optional<platform::FoundJob> FindJob(const std::wstring& name) override;
  long DeleteJob(const std::wstring& name) override;
  platform::JobCreation CreateJob(const platform::JobDefinition& job, const platform::JobTrigger& trigger) override;
};

// A snapshot platform of Windows `major`.0 with a recording scheduler,
// installed as the process-wide platform.
struct SchedulerPlatform {
  explicit SchedulerPlatform(unsigned major = 10);
  std::shared_ptr<RecordingScheduler> scheduler = std::make_shared<RecordingScheduler>();
  platform::SnapshotFacilities facilities;
};

}  // namespace kelvara::test
