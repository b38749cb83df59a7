/*
 * Exercises the pure helpers that turn a schedule choice into scheduler input. These are weekday
 * and day-of-month bit masks, the start-boundary and time texts, the schtasks command line with
 * its kind mapping, and the task and work-item triggers. No scheduler or platform is involved, so
 * every result is compared by value.
 */
#include "autoclean/ScheduleBuilders.h"

#include <gtest/gtest.h>

namespace kelvara {
namespace {

TEST(ScheduleBuilders, WeekdayAndDayBits) {
  // Index 0 is Monday at bit 2, and Sunday at index 6 takes the lowest bit, 1.
  const short bits[kWeekdayCount] = {2, 4, 8, 16, 32, 64, 1};  // Monday ... Sunday
  for (int i = 0; i < kWeekdayCount; ++i) {
    EXPECT_EQ(WeekdayBit(i), bits[i]) << i;
    EXPECT_EQ(WeekdayIndexOfBit(bits[i]), i) << i;
  }
  // Indices outside 0 to 6 give no bit.
  EXPECT_EQ(WeekdayBit(7), 0);
  EXPECT_EQ(WeekdayBit(-1), 0);
  // A mask with two bits set, or none, maps to no weekday.
  EXPECT_EQ(WeekdayIndexOfBit(3), -1);
  EXPECT_EQ(WeekdayIndexOfBit(0), -1);
  // Day n is bit n - 1, so day 12 gives 1 << 11 = 2048 and day 0 gives 0.
  EXPECT_EQ(DayOfMonthBit(1), 1);
  EXPECT_EQ(DayOfMonthBit(12), 2048);
  EXPECT_EQ(DayOfMonthBit(30), 1L << 29);
  EXPECT_EQ(DayOfMonthBit(0), 0);
}

TEST(ScheduleBuilders, StartBoundaryIsFixedFormatWithZeroSeconds) {
  // Month, day, hour and minute are zero-padded, and the seconds are always 00.
  EXPECT_EQ(StartBoundary({2026, 3, 4}, 7, 5), L"2026-03-04T07:05:00");
  EXPECT_EQ(StartBoundary({2026, 12, 31}, 23, 59), L"2026-12-31T23:59:00");
  EXPECT_EQ(ScheduleTimeText(0, 0), L"00:00:00");
}

TEST(ScheduleBuilders, SchtasksCommandLineCharacterForCharacter) {
  // The common prefix quotes the task name, wraps the program in single quotes inside the
  // double-quoted command with its arguments after it, and asks for the highest run level.
  const std::wstring start =
      L"schtasks /create /tn \"Kelvara Schedule Task\" /tr \"'C:\\Program Files\\Kelvara\\Kelvara.exe' -a\" /RL "
      L"HIGHEST";
  struct Case {
    TSchtasksKind kind;
    int hour, minute, day, weekday;
    std::wstring clause;
  };
  // Only daily uses the hour and minute, monthly uses the day, and weekly maps weekday index 0 to
  // 6 onto Mon to Sun.
  const Case cases[] = {
      {skIdle, 7, 5, 1, 0, L" /sc onidle /i 10"},        {skLogon, 7, 5, 1, 0, L" /sc onlogon"},
      {skDaily, 7, 5, 1, 0, L" /sc daily /st 07:05:00"}, {skMonthly, 7, 5, 12, 0, L" /sc monthly /mo 1 /d 12"},
      {skWeekly, 7, 5, 1, 0, L" /sc weekly /d Mon"},     {skWeekly, 7, 5, 1, 2, L" /sc weekly /d Wed"},
      {skWeekly, 7, 5, 1, 6, L" /sc weekly /d Sun"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SchtasksCommandLine(L"Kelvara Schedule Task", L"C:\\Program Files\\Kelvara\\Kelvara.exe", L"-a", c.hour,
                                  c.minute, c.day, c.weekday, c.kind),
              start + c.clause);
  }
  const TSchtasksKind kinds[] = {skDaily, skWeekly, skMonthly, skIdle, skLogon};
  // Indexes `kinds` by the enum value, which relies on stDaily to stLogin being consecutive from
  // 0.
  for (int type = stDaily; type <= stLogin; ++type) {
    EXPECT_EQ(SchtasksKindOf(static_cast<TScheduleType>(type)), kinds[type]);
  }
}

TEST(ScheduleBuilders, TriggersOfEachRunType) {
  const TDateParts today{2026, 12, 13};
  struct Case {
    TScheduleChoice choice;
    platform::TaskTrigger task;
    platform::JobTrigger job;
  };
  // Every expected task trigger has the id "trigger1" and starts at today, 07:05.
  auto task = [](int type, short daysInterval, short daysOfWeek, long daysOfMonth, short months) {
    platform::TaskTrigger t;
    t.type = type;
    t.id = L"trigger1";
    t.startBoundary = L"2026-12-13T07:05:00";
    t.daysInterval = daysInterval;
    t.daysOfWeek = daysOfWeek;
    t.daysOfMonth = daysOfMonth;
    t.monthsOfYear = months;
    return t;
  };
  auto job = [](int type, std::uint16_t daysInterval, std::uint16_t weeks, std::uint16_t daysOfWeek, std::uint32_t days,
                std::uint16_t months) {
    platform::JobTrigger j;
    j.beginYear = 2026;
    j.beginMonth = 12;
    j.beginDay = 13;
    j.startHour = 7;
    j.startMinute = 5;
    j.triggerType = type;
    j.daysInterval = daysInterval;
    j.weeksInterval = weeks;
    j.daysOfTheWeek = daysOfWeek;
    j.days = days;
    j.months = months;
    return j;
  };
  // In each choice the second field is the weekday index and the third the day of month. Weekday 6
  // (Sunday) gives mask 1 and weekday 0 gives 2. Day 12 gives 2048, with the months mask 4095
  // setting all twelve low bits. A weekly work item also gets a weeks interval of 1.
  const Case cases[] = {
      {{stDaily, 0, 1, 7, 5}, task(2, 1, 0, 0, 0), job(1, 1, 0, 0, 0, 0)},
      {{stWeekly, 6, 1, 7, 5}, task(3, 0, 1, 0, 0), job(2, 0, 1, 1, 0, 0)},
      {{stWeekly, 0, 1, 7, 5}, task(3, 0, 2, 0, 0), job(2, 0, 1, 2, 0, 0)},
      {{stMonthly, 0, 12, 7, 5}, task(4, 0, 0, 2048, 4095), job(3, 0, 0, 0, 2048, 4095)},
      {{stIdle, 0, 1, 7, 5}, task(6, 0, 0, 0, 0), job(5, 0, 0, 0, 0, 0)},
      {{stLogin, 0, 1, 7, 5}, task(9, 0, 0, 0, 0), job(7, 0, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice.type));
    const platform::TaskTrigger t = TaskTriggerFor(c.choice, today);
    EXPECT_EQ(t.type, c.task.type);
    EXPECT_EQ(t.id, c.task.id);
    EXPECT_EQ(t.startBoundary, c.task.startBoundary);
    EXPECT_EQ(t.daysInterval, c.task.daysInterval);
    EXPECT_EQ(t.daysOfWeek, c.task.daysOfWeek);
    EXPECT_EQ(t.daysOfMonth, c.task.daysOfMonth);
    EXPECT_EQ(t.monthsOfYear, c.task.monthsOfYear);
    EXPECT_TRUE(t.enabled);
    const platform::JobTrigger j = JobTriggerFor(c.choice, today);
    EXPECT_EQ(j, c.job);
    // Every work-item trigger reports a size of 48.
    EXPECT_EQ(j.size, 48);
  }
}

}  // namespace
}  // namespace kelvara
