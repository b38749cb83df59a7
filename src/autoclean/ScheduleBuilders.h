// The pure parts of the scheduled cleaning task: the run types of the
// schedule dialog, the scheduler's weekday and day bits, the start
// boundary, the schtasks command line, and the trigger each run type
// produces under Task Scheduler 2.0 and 1.0.
#pragma once

#include <string>

#include "config/DateTime.h"
#include "platform/SchedulerApi.h"

namespace kelvara {

// The dialog's run types, in list order.
enum TScheduleType : int { stDaily = 0, stWeekly, stMonthly, stIdle, stLogin };
// The schedule kinds of the schtasks command line.
enum TSchtasksKind : int { skIdle = 0, skLogon, skDaily, skMonthly, skWeekly };

inline constexpr int kWeekdayCount = 7;    // Monday (0) to Sunday (6)
inline constexpr int kMonthDayCount = 30;  // the day list holds 1 to 30
inline constexpr short kAllTwelveMonths = 4095;

// What the dialog (or the command line) chose.
struct TScheduleChoice {
  TScheduleType type = stWeekly;
  int weekdayIndex = 0;  // Monday 0 ... Sunday 6
  int dayOfMonth = 1;    // 1 to 30
  int hour = 0;
  int minute = 0;
};

// The scheduler's day-of-week bit: Monday 2, Tuesday 4, ... Saturday 64,
// Sunday 1.
short WeekdayBit(int weekdayIndex);
// The weekday index of a day-of-week bit; -1 for any other value.
int WeekdayIndexOfBit(int bit);
// Bit 0 is day 1.
long DayOfMonthBit(int day);
// "hh:mm:ss" with seconds 0.
std::wstring ScheduleTimeText(int hour, int minute);
// "yyyy-mm-ddThh:mm:00" of `today` and the time, whatever the locale.
std::wstring StartBoundary(const TDateParts& today, int hour, int minute);

// schtasks /create ... for `kind`; `dayOfMonth` counts for skMonthly and
// `weekdayIndex` for skWeekly.
std::wstring SchtasksCommandLine(const std::wstring& taskName, const std::wstring& program,
                                 const std::wstring& arguments, int hour, int minute, int dayOfMonth, int weekdayIndex,
                                 TSchtasksKind kind);
TSchtasksKind SchtasksKindOf(TScheduleType type);

// The folder part of a program path, without a trailing backslash.
std::wstring FolderOfProgram(const std::wstring& program);

// The Task Scheduler 2.0 trigger of a choice, starting `today`.
platform::TaskTrigger TaskTriggerFor(const TScheduleChoice& choice, const TDateParts& today);
// The Task Scheduler 1.0 TASK_TRIGGER of a choice, starting `today`.
platform::JobTrigger JobTriggerFor(const TScheduleChoice& choice, const TDateParts& today);

}  // namespace kelvara
