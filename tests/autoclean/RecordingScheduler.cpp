/*
 * An in-memory scheduler for the tests: each method appends a text form of the call to `calls`,
 * then answers from its task and job maps or from the answer fields a test has set.
 * SchedulerPlatform builds a snapshot platform for a given Windows major version, swaps this
 * scheduler in and installs the result process-wide. Tests then read `calls`, `registered` and
 * `createdJobs` to see what the code under test asked for.
 */
#include "autoclean/RecordingScheduler.h"

#include "sysutil/SystemStartup.h"

namespace kelvara::test {

long RecordingScheduler::EnsureService() {
  calls.push_back(L"EnsureService");
  // Always answers 0, whatever the test has set.
  return 0;
}

bool RecordingScheduler::Connect() {
  calls.push_back(L"Connect");
  return reachable;
}

std::optional<platform::RegisteredTask> RecordingScheduler::FindTask(const std::wstring& folder,
                                                                     const std::wstring& name) {
  calls.push_back(L"FindTask " + folder + L" " + name);
  const auto found = tasks.find({folder, name});
  // The call is recorded even when the scheduler is unreachable. The lookup matches folder and
  // name exactly, and an unreachable scheduler finds nothing.
  if (!reachable || found == tasks.end()) return std::nullopt;
  return found->second;
}

platform::TaskRegistrationResult RecordingScheduler::RegisterTask(const std::wstring& folder, const std::wstring& name,
                                                                  const platform::TaskDefinition& definition) {
  calls.push_back(L"RegisterTask " + folder + L" " + name);
  // The definition is recorded even when a preset answer stops the registration.
  registered.push_back(definition);
  if (registerAnswer) return *registerAnswer;
  // Only the name, first action path and trigger type are filled; the other fields keep their
  // defaults. An existing entry under the same folder and name is overwritten.
  platform::RegisteredTask task;
  task.name = name;
  task.firstActionPath = definition.actionPath;
  task.firstTriggerType = definition.trigger.type;
  tasks[{folder, name}] = task;
  return {platform::TaskRegistration::kRegistered, 0, L""};
}

long RecordingScheduler::DeleteTask(const std::wstring& folder, const std::wstring& name) {
  calls.push_back(L"DeleteTask " + folder + L" " + name);
  // The answer is returned whether or not a task was there to delete.
  if (!deleteKeepsTask) tasks.erase({folder, name});
  return deleteTaskAnswer;
}

std::optional<platform::FoundJob> RecordingScheduler::FindJob(const std::wstring& name) {
  calls.push_back(L"FindJob " + name);
  const auto found = jobs.find(name);
  if (found == jobs.end()) return std::nullopt;
  return found->second;
}

long RecordingScheduler::DeleteJob(const std::wstring& name) {
  calls.push_back(L"DeleteJob " + name);
  // The item is removed only when the preset answer is 0.
  if (deleteJobAnswer == 0) jobs.erase(name);
  return deleteJobAnswer;
}

platform::JobCreation RecordingScheduler::CreateJob(const platform::JobDefinition& job,
                                                    const platform::JobTrigger& trigger) {
  calls.push_back(L"CreateJob " + job.name);
  createdJobs.emplace_back(job, trigger);
  // A saved item is stored with next-run result 0 and the trigger's type, so a later FindJob
  // returns it.
  if (jobAnswer.saved) {
    platform::FoundJob found;
    found.nextRunResult = 0;
    found.firstTriggerType = trigger.triggerType;
    jobs[job.name] = found;
  }
  return jobAnswer;
}

namespace {

// The third version field is 0 for major 10 and 1 for any other major.
platform::SnapshotSettings WindowsOf(unsigned major) {
  platform::SnapshotSettings settings;
  settings.system.version = {2, major, major == 10 ? 0u : 1u, 7601, L""};
  settings.system.userName = L"Anna";
  return settings;
}

}  // namespace

SchedulerPlatform::SchedulerPlatform(unsigned major) : facilities(platform::MakeSnapshotFacilities(WindowsOf(major))) {
  platform::Platform installed = facilities.Platform();
  // The recording scheduler replaces the snapshot's own before the platform is installed.
  installed.scheduler = scheduler;
  platform::Install(installed);
  InitSystemUtilities();
}

}  // namespace kelvara::test
