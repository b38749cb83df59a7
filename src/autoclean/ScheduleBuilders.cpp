#include "autoclean/ScheduleBuilders.h"

#include <array>
#include <cstdio>

namespace kelvara {
namespace {

constexpr std::array<const wchar_t*, kWeekdayCount> kSchtasksDays = {L" /d Mon", L" /d Tue", L" /d Wed", L" /d Thu",
                                                                     L" /d Fri", L" /d Sat", L" /d Sun"};

std::wstring TwoDigits(int value) {
  wchar_t text[8];
  std::swprintf(text, std::size(text), L"%02d", value);
  return text;
}

}  // namespace

short WeekdayBit(int weekdayIndex) {
  if (weekdayIndex < 0 || weekdayIndex >= kWeekdayCount) return 0;
  // Sunday is bit 0; Monday (index 0) is bit 1.
  return static_cast<short>(1 << ((weekdayIndex + 1) % kWeekdayCount));
}

int WeekdayIndexOfBit(int bit) {
  for (int i = 0; i < kWeekdayCount; ++i) {
    if (WeekdayBit(i) == bit) return i;
  }
  return -1;
}

long DayOfMonthBit(int day) { return day < 1 || day > 31 ? 0 : static_cast<long>(1UL << (day - 1)); }

std::wstring ScheduleTimeText(int hour, int minute) { return TwoDigits(hour) + L":" + TwoDigits(minute) + L":00"; }

std::wstring StartBoundary(const TDateParts& today, int hour, int minute) {
  wchar_t date[16];
  std::swprintf(date, std::size(date), L"%04d-%02d-%02d", today.year, today.month, today.day);
  return std::wstring(date) + L"T" + ScheduleTimeText(hour, minute);
}

std::wstring SchtasksCommandLine(const std::wstring& taskName, const std::wstring& program,
                                 const std::wstring& arguments, int hour, int minute, int dayOfMonth, int weekdayIndex,
                                 TSchtasksKind kind) {
  std::wstring line =
      L"schtasks /create /tn \"" + taskName + L"\" /tr \"'" + program + L"' " + arguments + L"\" /RL HIGHEST";
  switch (kind) {
    case skIdle:
      line += L" /sc onidle /i 10";
      break;
    case skLogon:
      line += L" /sc onlogon";
      break;
    case skDaily:
      line += L" /sc daily /st " + ScheduleTimeText(hour, minute);
      break;
    case skMonthly:
      line += L" /sc monthly /mo 1 /d " + std::to_wstring(dayOfMonth);
      break;
    case skWeekly:
      line += L" /sc weekly";
      if (weekdayIndex >= 0 && weekdayIndex < kWeekdayCount) line += kSchtasksDays[weekdayIndex];
      break;
  }
  return line;
}

TSchtasksKind SchtasksKindOf(TScheduleType type) {
  switch (type) {
    case stDaily:
      return skDaily;
    case stWeekly:
      return skWeekly;
    case stMonthly:
      return skMonthly;
    case stIdle:
      return skIdle;
    case stLogin:
      return skLogon;
  }
  return skDaily;
}

std::wstring FolderOfProgram(const std::wstring& program) {
  const std::size_t slash = program.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
}

platform::TaskTrigger TaskTriggerFor(const TScheduleChoice& choice, const TDateParts& today) {
  platform::TaskTrigger trigger;
  trigger.id = L"trigger1";
  trigger.startBoundary = StartBoundary(today, choice.hour, choice.minute);
  switch (choice.type) {
    case stDaily:
      trigger.type = platform::kTaskTriggerDaily;
      trigger.daysInterval = 1;
      break;
    case stWeekly:
      trigger.type = platform::kTaskTriggerWeekly;
      trigger.daysOfWeek = WeekdayBit(choice.weekdayIndex);
      break;
    case stMonthly:
      trigger.type = platform::kTaskTriggerMonthly;
      trigger.daysOfMonth = DayOfMonthBit(choice.dayOfMonth);
      trigger.monthsOfYear = kAllTwelveMonths;
      break;
    case stIdle:
      trigger.type = platform::kTaskTriggerIdle;
      break;
    case stLogin:
      trigger.type = platform::kTaskTriggerLogon;
      break;
  }
  return trigger;
}

platform::JobTrigger JobTriggerFor(const TScheduleChoice& choice, const TDateParts& today) {
  platform::JobTrigger trigger;
  trigger.beginYear = static_cast<std::uint16_t>(today.year);
  trigger.beginMonth = static_cast<std::uint16_t>(today.month);
  trigger.beginDay = static_cast<std::uint16_t>(today.day);
  trigger.startHour = static_cast<std::uint16_t>(choice.hour);
  trigger.startMinute = static_cast<std::uint16_t>(choice.minute);
  switch (choice.type) {
    case stDaily:
      trigger.triggerType = platform::kJobTriggerDaily;
      trigger.daysInterval = 1;
      break;
    case stWeekly:
      trigger.triggerType = platform::kJobTriggerWeekly;
      trigger.weeksInterval = 1;
      trigger.daysOfTheWeek = static_cast<std::uint16_t>(WeekdayBit(choice.weekdayIndex));
      break;
    case stMonthly:
      trigger.triggerType = platform::kJobTriggerMonthlyDate;
      trigger.days = static_cast<std::uint32_t>(DayOfMonthBit(choice.dayOfMonth));
      trigger.months = static_cast<std::uint16_t>(kAllTwelveMonths);
      break;
    case stIdle:
      trigger.triggerType = platform::kJobTriggerOnIdle;
      break;
    case stLogin:
      trigger.triggerType = platform::kJobTriggerAtLogon;
      break;
  }
  return trigger;
}

}  // namespace kelvara
