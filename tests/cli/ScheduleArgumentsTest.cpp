/*
 * Checks how ParseScheduleArguments turns a "schedule" argument list into an action and, for
 * "create", a schedule choice, using a fixed current date to fill in defaults. One table lists
 * parses that succeed and the choices they give; the other lists malformed lists, each of which
 * must fail with exactly the message given.
 */
#include <gtest/gtest.h>

#include "cli/ScheduleCommand.h"

namespace kelvara::cli {
namespace {

TEST(ScheduleArguments, ChoicesAndDefaults) {
  // The date is 31 December at 09:41. An idle task takes its hour and minute from it, 9 and 41. A
  // monthly task without --day gets 30, because --day only accepts 1 to 30.
  const TDateParts now{2026, 12, 31, 9, 41};
  struct Case {
    std::vector<std::wstring> args;
    ScheduleAction action;
    TScheduleChoice choice;
  };
  // Status and delete cases leave the choice empty, since the loop never compares it for them.
  // Type names match regardless of case ("Weekly"). A weekly task without --day expects weekday
  // index 0, and "sun" expects 6.
  const Case cases[] = {
      {{L"schedule", L"status"}, ScheduleAction::Status, {}},
      {{L"schedule", L"delete"}, ScheduleAction::Delete, {}},
      {{L"schedule", L"create", L"--type", L"daily", L"--time", L"07:05"},
       ScheduleAction::Create,
       {stDaily, 0, 30, 7, 5}},
      {{L"schedule", L"create", L"--type", L"Weekly", L"--day", L"sun", L"--time", L"23:59"},
       ScheduleAction::Create,
       {stWeekly, 6, 30, 23, 59}},
      {{L"schedule", L"create", L"--type", L"weekly", L"--time", L"00:00"},
       ScheduleAction::Create,
       {stWeekly, 0, 30, 0, 0}},
      {{L"schedule", L"create", L"--type", L"monthly", L"--day", L"12", L"--time", L"12:00"},
       ScheduleAction::Create,
       {stMonthly, 0, 12, 12, 0}},
      // On the 31st the month's day defaults to 30, as in the dialog.
      {{L"schedule", L"create", L"--type", L"monthly", L"--time", L"12:00"},
       ScheduleAction::Create,
       {stMonthly, 0, 30, 12, 0}},
      {{L"schedule", L"create", L"--type", L"idle"}, ScheduleAction::Create, {stIdle, 0, 30, 9, 41}},
      {{L"schedule", L"create", L"--type", L"login", L"--time", L"06:30"},
       ScheduleAction::Create,
       {stLogin, 0, 30, 6, 30}},
  };
  for (const Case& c : cases) {
    // Attaches the argument list to every failure reported in this iteration.
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::wstring error;
    const auto parsed = ParseScheduleArguments(c.args, now, error);
    // ASSERT_TRUE returns from the whole test on failure, so the cases after a failed parse are
    // not run.
    ASSERT_TRUE(parsed) << testing::PrintToString(error);
    EXPECT_EQ(parsed->action, c.action);
    // Only a create action carries a choice worth comparing.
    if (c.action != ScheduleAction::Create) continue;
    // Comparing field by field makes a failure name the field that differs.
    EXPECT_EQ(parsed->choice.type, c.choice.type);
    EXPECT_EQ(parsed->choice.weekdayIndex, c.choice.weekdayIndex);
    EXPECT_EQ(parsed->choice.dayOfMonth, c.choice.dayOfMonth);
    EXPECT_EQ(parsed->choice.hour, c.choice.hour);
    EXPECT_EQ(parsed->choice.minute, c.choice.minute);
  }
}

TEST(ScheduleArguments, UsageErrorsNameTheArgument) {
  // Only the day differs from the first test; none of these failures depends on the date.
  const TDateParts now{2026, 12, 13, 9, 41};
  struct Case {
    std::vector<std::wstring> args;
    std::wstring error;
  };
  // "7:5" is rejected although it names a valid time, so both fields need two digits. --day is
  // refused for a daily task even when its value would be a valid weekday.
  const Case cases[] = {
      {{L"schedule"}, L"schedule needs create, status or delete"},
      {{L"schedule", L"list"}, L"unknown schedule action \"list\""},
      {{L"schedule", L"status", L"--json"}, L"unknown option \"--json\""},
      {{L"schedule", L"create"}, L"schedule create needs --type daily|weekly|monthly|idle|login"},
      {{L"schedule", L"create", L"--type", L"hourly"},
       L"--type expects daily, weekly, monthly, idle or login, not \"hourly\""},
      {{L"schedule", L"create", L"--type", L"daily"}, L"schedule create --type daily needs --time HH:MM"},
      {{L"schedule", L"create", L"--type", L"daily", L"--time"}, L"--time needs a value"},
      {{L"schedule", L"create", L"--type", L"daily", L"--time", L"24:00"},
       L"--time expects HH:MM (00:00 to 23:59), not \"24:00\""},
      {{L"schedule", L"create", L"--type", L"daily", L"--time", L"7:5"},
       L"--time expects HH:MM (00:00 to 23:59), not \"7:5\""},
      {{L"schedule", L"create", L"--type", L"monthly", L"--day", L"31", L"--time", L"07:00"},
       L"--day expects a day of the month from 1 to 30, not \"31\""},
      {{L"schedule", L"create", L"--type", L"weekly", L"--day", L"Funday", L"--time", L"07:00"},
       L"--day expects a weekday (Monday ... Sunday), not \"Funday\""},
      {{L"schedule", L"create", L"--type", L"daily", L"--day", L"Mon", L"--time", L"07:00"},
       L"--day counts for weekly and monthly tasks only"},
      {{L"schedule", L"create", L"--type", L"daily", L"--when", L"07:00"}, L"unknown option \"--when\""},
  };
  for (const Case& c : cases) {
    std::wstring error;
    // The parse result must test false, and the error text must match exactly.
    EXPECT_FALSE(ParseScheduleArguments(c.args, now, error)) << testing::PrintToString(c.args);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace kelvara::cli
