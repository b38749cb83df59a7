/*
 * Wraps the platform scheduler so that a missing scheduler reads as absence or failure, and every
 * lookup or change connects first, which also starts the service. Creation builds a definition
 * from the request and registers it. Only when the registration reports no task does it fall back
 * to a schtasks command line, and that path then checks for the task by name. RunAndWait bounds
 * the child process with a steady-clock deadline that the platform's stoppable run polls.
 */
#include "autoclean/UTaskFun.h"

#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara {
namespace {

// One pair of quotes is stripped only when both ends carry one, so "\"C:\\a.exe\"" becomes
// C:\a.exe and a lone quote stays as it is.
std::wstring Unquoted(const std::wstring& path) {
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

long EnsureTaskService() {
  platform::SchedulerApi* scheduler = platform::Scheduler();
  return scheduler == nullptr ? -1 : scheduler->EnsureService();
}

bool ConnectTaskService() {
  platform::SchedulerApi* scheduler = platform::Scheduler();
  if (scheduler == nullptr) return false;
  // The service start's result is ignored; only the connection decides.
  scheduler->EnsureService();
  return scheduler->Connect();
}

std::optional<platform::RegisteredTask> FindRootTask(const std::wstring& name) {
  if (!ConnectTaskService()) return std::nullopt;
  // Reached only after ConnectTaskService found a scheduler.
  return platform::Scheduler()->FindTask(kRootTaskFolder, name);
}

bool TaskExists(const std::wstring& name, const std::wstring& folder, const std::wstring& programPath) {
  if (!ConnectTaskService()) return false;
  const auto task = platform::Scheduler()->FindTask(folder, name);
  if (!task) return false;
  // An empty programPath makes a match on the name alone enough.
  if (programPath.empty()) return true;
  // A task with no readable first action path can never match a program.
  if (!task->firstActionPath || task->firstActionPath->empty()) return false;
  // Both sides are lower-cased, but quotes are stripped only from the task's path.
  return LowerCase(Unquoted(*task->firstActionPath)) == LowerCase(programPath);
}

bool DeleteTask(const std::wstring& name, const std::wstring& folder) {
  // An absent task counts as deleted. The delete call's own result is not checked; a fresh lookup
  // decides instead.
  if (!TaskExists(name, folder, L"")) return true;
  platform::Scheduler()->DeleteTask(folder, name);
  return !TaskExists(name, kRootTaskFolder, L"");
}

platform::TaskDefinition TaskDefinitionFor(const TScheduledTaskRequest& request, const TDateParts& today) {
  platform::TaskDefinition definition;
  definition.author = request.author;
  definition.description = request.description;
  definition.actionPath = request.program;
  definition.actionWorkingDirectory = FolderOfProgram(request.program);
  definition.actionArguments = request.arguments;
  // The trigger comes from the choice, and then its repetition interval is overwritten by the
  // request's value, even when that value is empty.
  definition.trigger = TaskTriggerFor(request.choice, today);
  definition.trigger.repetitionInterval = request.repetitionInterval;
  return definition;
}

bool CreateScheduledTask(const TScheduledTaskRequest& request, const TDateParts& today) {
  if (!ConnectTaskService()) return false;
  const platform::TaskRegistrationResult result =
      platform::Scheduler()->RegisterTask(request.folder, request.name, TaskDefinitionFor(request, today));
  // kRegistered and kFailed decide at once; only kNoTask falls through to schtasks.
  switch (result.outcome) {
    case platform::TaskRegistration::kRegistered:
      return true;
    case platform::TaskRegistration::kFailed:
      return false;
    case platform::TaskRegistration::kNoTask:
      break;
  }
  const TScheduleChoice& choice = request.choice;
  // The fallback receives only the name, program, arguments and time fields, so the request's
  // folder, author, description and repetition interval are not applied.
  return CreateTaskBySchtasks(request.name, request.program, request.arguments, choice.hour, choice.minute,
                              choice.dayOfMonth, choice.weekdayIndex, SchtasksKindOf(choice.type));
}

bool CreateTaskBySchtasks(const std::wstring& name, const std::wstring& program, const std::wstring& arguments,
                          int hour, int minute, int dayOfMonth, int weekdayIndex, TSchtasksKind kind,
                          std::chrono::milliseconds timeLimit) {
  // The command's exit code is ignored; success means the task now exists in the root folder.
  RunAndWait(SchtasksCommandLine(name, program, arguments, hour, minute, dayOfMonth, weekdayIndex, kind), timeLimit);
  return TaskExists(name, kRootTaskFolder, L"");
}

int RunAndWait(const std::wstring& commandLine, std::chrono::milliseconds timeLimit) {
  // A steady clock keeps changes to the wall clock from stretching or cutting the limit; with
  // 60000 ms the predicate turns true 60 seconds after the start.
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  const int code = platform::Process().RunAndWaitStoppable(
      commandLine, [deadline] { return std::chrono::steady_clock::now() >= deadline; });
  // The platform's stop sentinel is reported as -1 so that a stopped run reads as a failure.
  return code == platform::kRunStopped ? -1 : code;
}

}  // namespace kelvara
