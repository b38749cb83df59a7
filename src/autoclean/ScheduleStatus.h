// The cleaning task as the main window shows it: the switch that says
// whether the task exists, the next-run line beside it, and what switching
// does. The interface is chosen by the version test: Task Scheduler 2.0 on
// Windows 10 or later, 1.0 (".job" work items) before.
#pragma once

#include <optional>
#include <string>

#include "autoclean/ScheduleBuilders.h"
#include "platform/SchedulerApi.h"

namespace kelvara {

// Windows 10 or later: Task Scheduler 2.0.
bool UsesTaskScheduler2();

// The status line: a part in regular weight and one in bold.
struct TScheduleStatusLine {
  bool taskExists = false;
  std::wstring regular;
  std::wstring bold;
  bool operator==(const TScheduleStatusLine&) const = default;
};

// "date hh:mm" with the user's short date; the time is left out at
// exactly midnight.
std::wstring NextRunText(const platform::LocalDateTime& next);
// The line for a Task Scheduler 2.0 task (nullopt: none): an idle or logon
// first trigger names the event, else the next run time; no trigger, or
// no time, shows the first part alone.
TScheduleStatusLine StatusLineOfTask(const std::optional<platform::RegisteredTask>& task);
// The line for a 1.0 work item: the next run time when the scheduler gives
// one; else an idle or logon first trigger names the event, and anything
// else shows the first part alone.
TScheduleStatusLine StatusLineOfJob(const std::optional<platform::FoundJob>& job);
// The line of the cleaning task as the scheduler has it now.
TScheduleStatusLine ReadScheduleStatus();

// Creates the cleaning task for `program`, starting `today`.
struct TScheduleCreation {
  bool created = false;
  bool taskScheduler2 = false;  // which interface was used (the failure message differs)
};
TScheduleCreation CreateCleaningTask(const std::wstring& program, const TScheduleChoice& choice,
                                     const TDateParts& today);
// Deletes the cleaning task; deleting a missing task succeeds.
bool DeleteCleaningTask();

// The main window's switch and status label.
class TScheduleSwitchView {
 public:
  virtual ~TScheduleSwitchView() = default;
  virtual void SetScheduleSwitch(bool on) = 0;
  // The label's width is the measured width of both parts plus 5 pixels.
  virtual void SetScheduleLine(const std::wstring& regular, const std::wstring& bold) = 0;
  // Shows the schedule dialog modally; true when it closed with OK.
  virtual bool ShowScheduleDialog() = 0;
};

// Shows the status line and sets the switch to whether the task exists.
void RefreshScheduleStatus(TScheduleSwitchView& view);
// Switching on shows the dialog (anything but OK leaves no task);
// switching off deletes the task. The status is refreshed after either.
void OnScheduleSwitch(TScheduleSwitchView& view, bool switchedOn);

}  // namespace kelvara
