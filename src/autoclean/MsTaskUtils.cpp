#include "autoclean/MsTaskUtils.h"

#include "autoclean/UTaskFun.h"
#include "platform/Platform.h"

namespace kelvara {

std::optional<platform::FoundJob> FindJob(const std::wstring& name) {
  platform::SchedulerApi* scheduler = platform::Scheduler();
  if (scheduler == nullptr) return std::nullopt;
  scheduler->EnsureService();
  return scheduler->FindJob(name);
}

long DeleteJob(const std::wstring& name) {
  platform::SchedulerApi* scheduler = platform::Scheduler();
  if (scheduler == nullptr) return -1;
  scheduler->EnsureService();
  return scheduler->DeleteJob(name);
}

platform::JobDefinition CleaningJobFor(const std::wstring& program) {
  platform::JobDefinition job;
  job.name = kScheduleTaskName;
  job.application = program;
  job.parameters = kScheduleTaskArguments;
  // The work item keeps the folder with its trailing backslash.
  job.workingDirectory = FolderOfProgram(program) + L"\\";
  job.comment = kScheduleTaskComment;
  job.accountName = platform::System().UserName();
  job.flags = platform::kJobFlagRunOnlyIfLoggedOn;
  return job;
}

bool CreateCleaningJob(const std::wstring& program, const TScheduleChoice& choice, const TDateParts& today) {
  platform::SchedulerApi* scheduler = platform::Scheduler();
  if (scheduler == nullptr) return false;
  if (FindJob(kScheduleTaskName)) DeleteJob(kScheduleTaskName);
  return scheduler->CreateJob(CleaningJobFor(program), JobTriggerFor(choice, today)).created;
}

}  // namespace kelvara
