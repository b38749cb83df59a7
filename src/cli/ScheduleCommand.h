// kelvara-cli schedule: the scheduled cleaning task, through the same
// routines as the schedule dialog and the main window's switch.
//   schedule create --type daily|weekly|monthly|idle|login [--day D] [--time HH:MM]
//   schedule status
//   schedule delete
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autoclean/ScheduleBuilders.h"

namespace kelvara::cli {

enum class ScheduleAction { Create, Status, Delete };

struct ScheduleRequest {
  ScheduleAction action = ScheduleAction::Status;
  TScheduleChoice choice;
};

// Parses `args` (starting with "schedule"). --day is a weekday (Monday ...
// Sunday, or its first three letters, any case) for weekly and a day 1 to
// 30 for monthly; it defaults to Monday, and for monthly to today's day
// (30 on the 31st). --time is required for daily, weekly and monthly and
// defaults to `now`'s time for idle and login. nullopt with `error` set on
// a usage error.
std::optional<ScheduleRequest> ParseScheduleArguments(const std::vector<std::wstring>& args, const TDateParts& now,
                                                      std::wstring& error);

int RunSchedule(const std::vector<std::wstring>& args);

}  // namespace kelvara::cli
