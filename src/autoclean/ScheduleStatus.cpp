#include "autoclean/ScheduleStatus.h"

#include <cstdio>

#include "autoclean/MsTaskUtils.h"
#include "autoclean/UTaskFun.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {
namespace {

TScheduleStatusLine NoTaskLine() {
  return {false, LangLookup(L"Message", L"ScheduleHint", L"Cleanup your computer regularly."), L""};
}

TScheduleStatusLine TaskLine(std::wstring bold) {
  return {true, LangLookup(L"Message", L"ScheduleNextTime", L"The next time:"), std::move(bold)};
}

}  // namespace

bool UsesTaskScheduler2() { return IsWindows10OrGreater(); }

std::wstring NextRunText(const platform::LocalDateTime& next) {
  std::wstring text = platform::System().ShortDateText(next);
  if (next.hour != 0 || next.minute != 0 || next.second != 0) {
    wchar_t time[8];
    std::swprintf(time, std::size(time), L"%02d:%02d", next.hour, next.minute);
    text += L" ";
    text += time;
  }
  return text;
}

TScheduleStatusLine StatusLineOfTask(const std::optional<platform::RegisteredTask>& task) {
  if (!task) return NoTaskLine();
  if (!task->firstTriggerType) return TaskLine(L"");
  if (*task->firstTriggerType == platform::kTaskTriggerIdle) {
    return TaskLine(LangLookup(L"CommonClean", L"WhenIdle", L"On Idle"));
  }
  if (*task->firstTriggerType == platform::kTaskTriggerLogon) {
    return TaskLine(LangLookup(L"CommonClean", L"WhenLogin", L"At login"));
  }
  // An automation date of 0 (30 December 1899) is the service's "never".
  if (!task->nextRunTime || *task->nextRunTime <= 0) return TaskLine(L"");
  const TDateParts parts = DecodeDateTime(*task->nextRunTime);
  return TaskLine(NextRunText({parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second}));
}

TScheduleStatusLine StatusLineOfJob(const std::optional<platform::FoundJob>& job) {
  if (!job) return NoTaskLine();
  if (job->nextRunResult == 0 && job->nextRun) return TaskLine(NextRunText(*job->nextRun));
  if (job->firstTriggerType == platform::kJobTriggerOnIdle) {
    return TaskLine(LangLookup(L"Message", L"WhenIdle", L"When Idle"));
  }
  if (job->firstTriggerType == platform::kJobTriggerAtLogon) {
    return TaskLine(LangLookup(L"Message", L"WhenLogin", L"When login"));
  }
  return TaskLine(L"");
}

TScheduleStatusLine ReadScheduleStatus() {
  if (UsesTaskScheduler2()) return StatusLineOfTask(FindRootTask(kScheduleTaskName));
  return StatusLineOfJob(FindJob(kScheduleTaskName));
}

TScheduleCreation CreateCleaningTask(const std::wstring& program, const TScheduleChoice& choice,
                                     const TDateParts& today) {
  TScheduleCreation result;
  result.taskScheduler2 = UsesTaskScheduler2();
  if (result.taskScheduler2) {
    TScheduledTaskRequest request;
    request.program = program;
    request.choice = choice;
    result.created = CreateScheduledTask(request, today);
  } else {
    result.created = CreateCleaningJob(program, choice, today);
  }
  return result;
}

bool DeleteCleaningTask() {
  if (UsesTaskScheduler2()) return DeleteTask(kScheduleTaskName, kRootTaskFolder);
  const long result = DeleteJob(kScheduleTaskName);
  return result == 0 || !FindJob(kScheduleTaskName);
}

void RefreshScheduleStatus(TScheduleSwitchView& view) {
  const TScheduleStatusLine line = ReadScheduleStatus();
  view.SetScheduleSwitch(line.taskExists);
  view.SetScheduleLine(line.regular, line.bold);
}

void OnScheduleSwitch(TScheduleSwitchView& view, bool switchedOn) {
  if (switchedOn) {
    if (!view.ShowScheduleDialog()) view.SetScheduleSwitch(false);
  } else {
    DeleteCleaningTask();
  }
  RefreshScheduleStatus(view);
}

}  // namespace kelvara
