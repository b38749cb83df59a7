// The operating system's task scheduler: the Task Scheduler 2.0 service
// with its task folders, the Task Scheduler 1.0 work items (".job" files),
// and the "Schedule" service both rely on. The program registers, finds and
// deletes its one cleaning task through it and looks for the task that
// skips the elevation prompt. A platform without a scheduler (the snapshot)
// installs none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/SystemApi.h"

namespace kelvara::platform {

// Task Scheduler 2.0 trigger types (TASK_TRIGGER_TYPE2).
inline constexpr int kTaskTriggerDaily = 2;
inline constexpr int kTaskTriggerWeekly = 3;
inline constexpr int kTaskTriggerMonthly = 4;
inline constexpr int kTaskTriggerIdle = 6;
inline constexpr int kTaskTriggerLogon = 9;
inline constexpr int kTaskRunLevelHighest = 1;
inline constexpr int kTaskLogonInteractiveToken = 3;
inline constexpr int kTaskCreateOrUpdate = 6;

// One trigger of a Task Scheduler 2.0 task; the fields of other types than
// `type` are not used.
struct TaskTrigger {
  int type = kTaskTriggerDaily;
  std::wstring id;
  std::wstring startBoundary;       // "yyyy-mm-ddThh:mm:ss"
  short daysInterval = 0;           // daily
  std::wstring repetitionInterval;  // daily: the repetition pattern's interval
  short daysOfWeek = 0;             // weekly: Sunday 1, Monday 2, ... Saturday 64
  long daysOfMonth = 0;             // monthly: bit 0 is day 1
  short monthsOfYear = 0;           // monthly: bit 0 is January
  bool enabled = true;
};

struct TaskSettings {
  bool allowDemandStart = true;
  bool enabled = true;
  bool hidden = false;
  bool startWhenAvailable = true;
  bool disallowStartIfOnBatteries = false;
  bool stopIfGoingOnBatteries = false;
  bool allowHardTerminate = false;
  std::wstring executionTimeLimit = L"PT0S";
};

// What RegisterTask registers: one program action and one trigger.
struct TaskDefinition {
  std::wstring author;
  std::wstring description;
  int runLevel = kTaskRunLevelHighest;
  TaskSettings settings;
  std::wstring actionPath;
  std::wstring actionWorkingDirectory;
  std::wstring actionArguments;
  TaskTrigger trigger;
  int createFlags = kTaskCreateOrUpdate;
  int logonType = kTaskLogonInteractiveToken;
};

enum class TaskRegistration {
  kRegistered,  // the service handed back the registered task
  kNoTask,      // no call failed, yet no registered task came back
  kFailed,      // a call failed: `error` and `step` say which
};

struct TaskRegistrationResult {
  TaskRegistration outcome = TaskRegistration::kFailed;
  long error = 0;     // the failing call's HRESULT
  std::wstring step;  // what was being set, such as "trigger DaysOfWeek"
};

// A registered Task Scheduler 2.0 task as the program reads it.
struct RegisteredTask {
  std::wstring name;
  // The first action's program path: empty when the task has no action,
  // nullopt when the definition or the action cannot be read.
  std::optional<std::wstring> firstActionPath;
  // nullopt when the task has no trigger or its triggers cannot be read.
  std::optional<int> firstTriggerType;
  // The next run as an automation date (days since 30 December 1899, local
  // time); nullopt when the service answers with no time.
  std::optional<double> nextRunTime;
};

// Task Scheduler 1.0 trigger types (TASK_TRIGGER_TYPE) and flags.
inline constexpr int kJobTriggerDaily = 1;
inline constexpr int kJobTriggerWeekly = 2;
inline constexpr int kJobTriggerMonthlyDate = 3;
inline constexpr int kJobTriggerOnIdle = 5;
inline constexpr int kJobTriggerAtLogon = 7;
inline constexpr std::uint32_t kJobFlagRunOnlyIfLoggedOn = 8192;

// The TASK_TRIGGER record of a work item, field for field; the type's own
// fields beside `triggerType` are those of its union member.
struct JobTrigger {
  std::uint16_t size = 48;
  std::uint16_t beginYear = 0;
  std::uint16_t beginMonth = 0;
  std::uint16_t beginDay = 0;
  std::uint16_t endYear = 0;
  std::uint16_t endMonth = 0;
  std::uint16_t endDay = 0;
  std::uint16_t startHour = 0;
  std::uint16_t startMinute = 0;
  std::uint32_t minutesDuration = 0;
  std::uint32_t minutesInterval = 0;
  std::uint32_t flags = 0;
  int triggerType = kJobTriggerDaily;
  std::uint16_t daysInterval = 0;   // daily
  std::uint16_t weeksInterval = 0;  // weekly
  std::uint16_t daysOfTheWeek = 0;  // weekly
  std::uint32_t days = 0;           // monthly by date
  std::uint16_t months = 0;         // monthly by date
  bool operator==(const JobTrigger&) const = default;
};

// A work item to create; `accountName` runs it without a password.
struct JobDefinition {
  std::wstring name;
  std::wstring application;
  std::wstring parameters;
  std::wstring workingDirectory;
  std::wstring comment;
  std::wstring accountName;
  std::uint32_t flags = 0;
};

struct JobCreation {
  bool created = false;  // NewWorkItem gave a work item
  bool saved = false;    // the trigger was added and the work item saved
};

// A work item as the program reads it.
struct FoundJob {
  // GetNextRunTime's result: 0 with a time; a success code such as
  // SCHED_S_EVENT_TRIGGER or a failure without one.
  long nextRunResult = 0;
  std::optional<LocalDateTime> nextRun;
  // The first trigger's TASK_TRIGGER_TYPE; nullopt when it has none.
  std::optional<int> firstTriggerType;
};

class SchedulerApi {
 public:
  virtual ~SchedulerApi() = default;

  // Starts the "Schedule" service when it is not running; 0 or the system
  // error code.
  virtual long EnsureService() = 0;

  // Task Scheduler 2.0. Connects to the local service as the current user
  // on first use and keeps the connection and the root folder "\" for
  // later calls; false when either is missing.
  virtual bool Connect() = 0;
  // The task of that exact name (case-sensitive) in `folder` ("\" the
  // root), looked up by name; nullopt when the folder cannot be opened or
  // holds no such task.
  virtual std::optional<RegisteredTask> FindTask(const std::wstring& folder, const std::wstring& name) = 0;
  // Registers `definition` under `name` in `folder`; a folder other than
  // "\" is created under the root when it is missing. A refinement the
  // service does not implement (E_NOTIMPL from the run level, the trigger
  // id or the repetition) is left out; any other failure fails the
  // registration.
  virtual TaskRegistrationResult RegisterTask(const std::wstring& folder, const std::wstring& name,
                                              const TaskDefinition& definition) = 0;
  // Deletes the task; the HRESULT of the deletion.
  virtual long DeleteTask(const std::wstring& folder, const std::wstring& name) = 0;

  // Task Scheduler 1.0, on a scheduler object made on first use. Work
  // items are addressed by their bare name, without ".job".
  virtual std::optional<FoundJob> FindJob(const std::wstring& name) = 0;
  // The HRESULT of the deletion; -1 when the scheduler object cannot be
  // made.
  virtual long DeleteJob(const std::wstring& name) = 0;
  // Creates the work item with its settings, adds `trigger` and saves it.
  virtual JobCreation CreateJob(const JobDefinition& job, const JobTrigger& trigger) = 0;
};

}  // namespace kelvara::platform
