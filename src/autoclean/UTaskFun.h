// Task Scheduler 2.0 routines over the platform's scheduler: the service
// start, the connection, looking a task up, deleting and creating the
// cleaning task, and the schtasks fallback. Without a scheduler (the
// snapshot platform) every lookup finds nothing and every change fails.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "autoclean/ScheduleBuilders.h"
#include "platform/SchedulerApi.h"

namespace kelvara {

inline constexpr wchar_t kScheduleTaskName[] = L"Kelvara Schedule Task";
inline constexpr wchar_t kScheduleTaskArguments[] = L"-a";
inline constexpr wchar_t kScheduleTaskComment[] = L"Create by Kelvara.";
inline constexpr wchar_t kScheduleTaskAuthor[] = L"Tavrend Ltd.";
inline constexpr wchar_t kRootTaskFolder[] = L"\\";
// How long schtasks may take before its run counts as failed.
inline constexpr std::chrono::milliseconds kSchtasksTimeLimit{60000};

// Starts the "Schedule" service when it is not running; 0 or the system
// error code (-1 without a scheduler). Callers ignore the result.
long EnsureTaskService();
// Starts the service and connects; true when the service and its root
// folder are there. The connection is kept for the rest of the process.
bool ConnectTaskService();
// The root folder's task of exactly that name.
std::optional<platform::RegisteredTask> FindRootTask(const std::wstring& name);
// A task of exactly `name` in `folder` ("\" the root) exists; with a
// non-empty `programPath` its first action must also start that program
// (compared lower-cased, surrounding quotes aside). An unreadable
// definition gives false.
bool TaskExists(const std::wstring& name, const std::wstring& folder, const std::wstring& programPath);
// Succeeds at once when no such task exists; else deletes it and succeeds
// when no task of that name is left in the root folder.
bool DeleteTask(const std::wstring& name, const std::wstring& folder);

// What CreateScheduledTask registers.
struct TScheduledTaskRequest {
  std::wstring name = kScheduleTaskName;
  std::wstring description = kScheduleTaskComment;
  std::wstring program;
  std::wstring folder = kRootTaskFolder;
  std::wstring author = kScheduleTaskAuthor;
  std::wstring arguments = kScheduleTaskArguments;
  std::wstring repetitionInterval;
  TScheduleChoice choice;
};

// The task definition the request registers, starting `today`: run level
// highest, demand start, no time limit, one program action working in
// the program's folder, one trigger.
platform::TaskDefinition TaskDefinitionFor(const TScheduledTaskRequest& request, const TDateParts& today);
// Registers the request's task. When the service hands back no task
// without reporting an error, the same schedule is made by schtasks.
// False when the connection, a call or the fallback failed.
bool CreateScheduledTask(const TScheduledTaskRequest& request, const TDateParts& today);
// Runs the schtasks command line for `kind` hidden; true when the task
// exists afterwards.
bool CreateTaskBySchtasks(const std::wstring& name, const std::wstring& program, const std::wstring& arguments,
                          int hour, int minute, int dayOfMonth, int weekdayIndex, TSchtasksKind kind,
                          std::chrono::milliseconds timeLimit = kSchtasksTimeLimit);
// Starts the command line hidden and waits for it while the window keeps
// painting; its exit code, or -1 when it cannot start or outlasts
// `timeLimit` (it is ended then).
int RunAndWait(const std::wstring& commandLine, std::chrono::milliseconds timeLimit);

}  // namespace kelvara
