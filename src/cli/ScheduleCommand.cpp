/*
 * Runs the schedule command. ParseScheduleArguments turns status, delete, or create with --type,
 * --day and --time into a request, filling in an unstated day and time from the current date.
 * RunSchedule then installs the platform, stops when there is no task scheduler, loads the English
 * texts, and creates, deletes or reports the cleaning task. Usage errors return kExitUsage; a
 * failed create or delete returns kExitBadInput.
 */
#include "cli/ScheduleCommand.h"

#include <array>

#include "autoclean/ScheduleStatus.h"
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/OnlineCommandSupport.h"
#include "cli/ScanSettings.h"
#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "sysutil/SystemStartup.h"

namespace kelvara::cli {
namespace {

constexpr std::array<const wchar_t*, kWeekdayCount> kWeekdays = {L"monday", L"tuesday",  L"wednesday", L"thursday",
                                                                 L"friday", L"saturday", L"sunday"};
constexpr std::array<const wchar_t*, 5> kTypes = {L"daily", L"weekly", L"monthly", L"idle", L"login"};

// Accepts one or two decimal digits within [low, high]: "07" gives 7, while "", "123", "+5" and
// values out of range give nothing. The length cap also keeps the sum small.
std::optional<int> Number(const std::wstring& text, int low, int high) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int> Weekday(const std::wstring& text) {
  const std::wstring lower = LowerCase(text);
  for (int i = 0; i < kWeekdayCount; ++i) {
    const std::wstring name = kWeekdays[i];
    // Matching ignores case and takes the whole name or its first three letters: "Tue" and
    // "TUESDAY" both give 1, with Monday as 0.
    if (lower == name || lower == name.substr(0, 3)) return i;
  }
  return std::nullopt;
}

bool ParseTime(const std::wstring& text, TScheduleChoice& choice) {
  const std::size_t colon = text.find(L':');
  if (colon == std::wstring::npos) return false;
  const auto hour = Number(text.substr(0, colon), 0, 23);
  const auto minute = Number(text.substr(colon + 1), 0, 59);
  // The minute must be exactly two digits and the hour one or two: "9:05" passes, "9:5" fails.
  if (!hour || !minute || text.size() - colon - 1 != 2) return false;
  choice.hour = *hour;
  choice.minute = *minute;
  return true;
}

int Create(const ScheduleRequest& request) {
  const std::wstring program = ProgramFolder() + L"Kelvara.exe";
  // The task runs Kelvara.exe from the program folder; the current time is passed along with the
  // choice.
  const TScheduleCreation made = CreateCleaningTask(program, request.choice, DecodeDateTime(Now()));
  if (!made.created) {
    // The message is looked up in the Message section of the loaded language texts, with the
    // English text here as the fallback.
    Print(stderr, L"kelvara-cli: " + LangLookup(L"Message", L"CannotCrTask", L"Can not create schedule task.") + L"\n");
    return kExitBadInput;
  }
  return kExitDone;
}

int Status() {
  const TScheduleStatusLine line = ReadScheduleStatus();
  // The first line gives the scheduler version and whether the task exists; the second gives the
  // status text, with its bold part appended after a space when there is one.
  Print(stdout, std::wstring(UsesTaskScheduler2() ? L"Task Scheduler 2.0: " : L"Task Scheduler 1.0: ") +
                    (line.taskExists ? L"on" : L"off") + L"\n");
  Print(stdout, line.regular + (line.bold.empty() ? L"" : L" " + line.bold) + L"\n");
  return kExitDone;
}

}  // namespace

std::optional<ScheduleRequest> ParseScheduleArguments(const std::vector<std::wstring>& args, const TDateParts& now,
                                                      std::wstring& error) {
  ScheduleRequest request;
  if (args.size() < 2) {
    error = L"schedule needs create, status or delete";
    return std::nullopt;
  }
  // status and delete take no further arguments.
  if (args[1] == L"status" || args[1] == L"delete") {
    request.action = args[1] == L"status" ? ScheduleAction::Status : ScheduleAction::Delete;
    if (args.size() > 2) {
      error = L"unknown option \"" + args[2] + L"\"";
      return std::nullopt;
    }
    return request;
  }
  if (args[1] != L"create") {
    error = L"unknown schedule action \"" + args[1] + L"\"";
    return std::nullopt;
  }
  request.action = ScheduleAction::Create;
  std::optional<std::wstring> type, day, time;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    std::optional<std::wstring>* slot = a == L"--type"   ? &type
                                        : a == L"--day"  ? &day
                                        : a == L"--time" ? &time
                                                         : nullptr;
    if (slot == nullptr) {
      error = L"unknown option \"" + a + L"\"";
      return std::nullopt;
    }
    // Each option consumes the next argument, and a repeated option keeps its last value.
    if (i + 1 >= args.size()) {
      error = a + L" needs a value";
      return std::nullopt;
    }
    *slot = args[++i];
  }
  if (!type) {
    error = L"schedule create needs --type daily|weekly|monthly|idle|login";
    return std::nullopt;
  }
  int typeIndex = -1;
  for (int i = 0; i < static_cast<int>(kTypes.size()); ++i) {
    // Matching ignores case, and the index into kTypes is cast to TScheduleType, so the two orders
    // must agree.
    if (LowerCase(*type) == kTypes[i]) typeIndex = i;
  }
  if (typeIndex < 0) {
    error = L"--type expects daily, weekly, monthly, idle or login, not \"" + *type + L"\"";
    return std::nullopt;
  }
  TScheduleChoice& choice = request.choice;
  choice.type = static_cast<TScheduleType>(typeIndex);
  choice.weekdayIndex = 0;
  // Defaults come from now: weekday index 0, the current day of the month capped at
  // kMonthDayCount, and the current hour and minute.
  choice.dayOfMonth = now.day > kMonthDayCount ? kMonthDayCount : now.day;
  choice.hour = now.hour;
  choice.minute = now.minute;
  if (day) {
    // Each parse runs only for its own type, so a weekday name given to a monthly task fails as a
    // bad day number.
    const std::optional<int> weekday = choice.type == stWeekly ? Weekday(*day) : std::nullopt;
    const std::optional<int> monthDay = choice.type == stMonthly ? Number(*day, 1, kMonthDayCount) : std::nullopt;
    if (choice.type != stWeekly && choice.type != stMonthly) {
      error = L"--day counts for weekly and monthly tasks only";
      return std::nullopt;
    }
    if (!weekday && !monthDay) {
      error = choice.type == stWeekly ? L"--day expects a weekday (Monday ... Sunday), not \"" + *day + L"\""
                                      : L"--day expects a day of the month from 1 to 30, not \"" + *day + L"\"";
      return std::nullopt;
    }
    if (weekday) choice.weekdayIndex = *weekday;
    if (monthDay) choice.dayOfMonth = *monthDay;
  }
  // Daily, weekly and monthly tasks need --time; idle and login tasks may omit it and keep the
  // current time, or take one if it is given.
  const bool timed = choice.type == stDaily || choice.type == stWeekly || choice.type == stMonthly;
  if (!time && timed) {
    error = L"schedule create --type " + *type + L" needs --time HH:MM";
    return std::nullopt;
  }
  if (time && !ParseTime(*time, choice)) {
    error = L"--time expects HH:MM (00:00 to 23:59), not \"" + *time + L"\"";
    return std::nullopt;
  }
  return request;
}

int RunSchedule(const std::vector<std::wstring>& args) {
  std::wstring error;
  const std::optional<ScheduleRequest> request = ParseScheduleArguments(args, DecodeDateTime(Now()), error);
  if (!request) {
    Print(stderr, L"kelvara-cli: " + error + L"\n");
    return kExitUsage;
  }
  InstallOnlinePlatform();
  InitSystemUtilities();
  // A missing scheduler is reported as a usage error, not as a failure.
  if (platform::Scheduler() == nullptr) {
    Print(stderr, L"kelvara-cli: schedule: this system has no task scheduler (the Windows build has one)\n");
    return kExitUsage;
  }
  // The English texts are loaded before Create, whose error message is looked up in them.
  LoadEnglish();
  switch (request->action) {
    case ScheduleAction::Create:
      return Create(*request);
    case ScheduleAction::Delete:
      if (!DeleteCleaningTask()) {
        Print(stderr, L"kelvara-cli: the scheduled task \"Kelvara Schedule Task\" could not be deleted\n");
        return kExitBadInput;
      }
      return kExitDone;
    case ScheduleAction::Status:
      return Status();
  }
  // Reached only for an action value outside the three cases.
  return kExitDone;
}

}  // namespace kelvara::cli
