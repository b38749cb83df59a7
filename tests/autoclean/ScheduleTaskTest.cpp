/*
 * Runs task creation, lookup and deletion, the work-item path, status texts and the schedule
 * switch against the recording scheduler. Each test builds its own SchedulerPlatform, so no
 * scheduler state carries between tests or cases. Results are read from the scheduler's recorded
 * calls, definitions and maps. Command lines go through the snapshot process facility, whose run
 * handler stands in for schtasks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "autoclean/MsTaskUtils.h"
#include "autoclean/RecordingScheduler.h"
#include "autoclean/ScheduleStatus.h"
#include "autoclean/UTaskFun.h"

namespace kelvara {
namespace {

const std::wstring kExe = L"C:\\Program Files\\Kelvara\\Kelvara.exe";
// A fixed date, so every start boundary falls on 2026-12-13.
const TDateParts kToday{2026, 12, 13};

// Sets only the name and first action path; a missing path models a definition that cannot be
// read.
platform::RegisteredTask Task(const std::wstring& name, std::optional<std::wstring> path) {
  platform::RegisteredTask task;
  task.name = name;
  task.firstActionPath = std::move(path);
  return task;
}

TEST(TaskExists, NameExactPathLowerCasedWithoutQuotes) {
  struct Case {
    const char* name;
    bool reachable;
    std::wstring taskName;
    std::optional<std::wstring> path;
    std::wstring folder, program;
    bool expected;
  };
  // The path is compared without case and without surrounding quotes, but the task name must match
  // case exactly. An empty program accepts any task by that name, even one whose path cannot be
  // read, while a named program needs a readable path.
  const Case cases[] = {
      {"same program", true, L"KLVSkipUAC", L"c:\\program files\\kelvara\\KELVARA.EXE", L"\\Nefolab", kExe, true},
      {"quoted path", true, L"KLVSkipUAC", L"\"" + kExe + L"\"", L"\\Nefolab", kExe, true},
      {"another program", true, L"KLVSkipUAC", L"C:\\Other\\Kelvara.exe", L"\\Nefolab", kExe, false},
      {"no program asked for", true, L"KLVSkipUAC", std::nullopt, L"\\Nefolab", L"", true},
      {"the name differs in case", true, L"klvskipuac", kExe, L"\\Nefolab", kExe, false},
      {"no action", true, L"KLVSkipUAC", L"", L"\\Nefolab", kExe, false},
      {"unreadable definition", true, L"KLVSkipUAC", std::nullopt, L"\\Nefolab", kExe, false},
      {"no such folder", true, L"KLVSkipUAC", kExe, L"\\Elsewhere", kExe, false},
      {"no scheduler service", false, L"KLVSkipUAC", kExe, L"\\Nefolab", kExe, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::SchedulerPlatform machine;
    machine.scheduler->reachable = c.reachable;
    // The task is stored only under \Nefolab, so a lookup in any other folder finds nothing.
    machine.scheduler->tasks[{L"\\Nefolab", c.taskName}] = Task(c.taskName, c.path);
    EXPECT_EQ(TaskExists(L"KLVSkipUAC", c.folder, c.program), c.expected);
  }
}

TEST(CreateScheduledTask, RegistersTheDefinitionInTheRootFolder) {
  test::SchedulerPlatform machine;
  TScheduledTaskRequest request;
  request.program = kExe;
  // Weekly on Sunday (index 6) at 21:30 is expected as mask 1 with boundary 2026-12-13T21:30:00.
  request.choice = {stWeekly, 6, 1, 21, 30};
  ASSERT_TRUE(CreateScheduledTask(request, kToday));
  const auto& calls = machine.scheduler->calls;
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], L"EnsureService");
  EXPECT_EQ(calls[1], L"Connect");
  // Registration goes into the root folder "\" under the fixed task name.
  EXPECT_EQ(calls.back(), L"RegisterTask \\ Kelvara Schedule Task");
  ASSERT_EQ(machine.scheduler->registered.size(), 1u);
  const platform::TaskDefinition& d = machine.scheduler->registered[0];
  EXPECT_EQ(d.author, L"Tavrend Ltd.");
  EXPECT_EQ(d.description, L"Create by Kelvara.");
  EXPECT_EQ(d.runLevel, 1);
  EXPECT_EQ(d.logonType, 3);
  EXPECT_EQ(d.createFlags, 6);
  EXPECT_EQ(d.actionPath, kExe);
  // The working directory is the program's folder without a trailing backslash, unlike the work
  // item's.
  EXPECT_EQ(d.actionWorkingDirectory, L"C:\\Program Files\\Kelvara");
  EXPECT_EQ(d.actionArguments, L"-a");
  const platform::TaskSettings& s = d.settings;
  EXPECT_TRUE(s.allowDemandStart && s.enabled && s.startWhenAvailable);
  EXPECT_FALSE(s.hidden || s.disallowStartIfOnBatteries || s.stopIfGoingOnBatteries || s.allowHardTerminate);
  EXPECT_EQ(s.executionTimeLimit, L"PT0S");
  EXPECT_EQ(d.trigger.type, platform::kTaskTriggerWeekly);
  EXPECT_EQ(d.trigger.daysOfWeek, 1);
  EXPECT_EQ(d.trigger.startBoundary, L"2026-12-13T21:30:00");
  EXPECT_EQ(d.trigger.repetitionInterval, L"");
  // The recording scheduler kept the action path, so the new task is found again for the same
  // program.
  EXPECT_TRUE(TaskExists(kScheduleTaskName, L"\\", kExe));
}

TEST(CreateScheduledTask, FailuresAndTheSchtasksFallback) {
  struct Case {
    const char* name;
    bool reachable;
    std::optional<platform::TaskRegistrationResult> answer;
    bool schtasksMakesTask;
    bool expected;
    int schtasksRuns;
  };
  const platform::TaskRegistrationResult failed{platform::TaskRegistration::kFailed, -2147467263L,
                                                L"trigger DaysOfMonth"};
  const platform::TaskRegistrationResult noTask{platform::TaskRegistration::kNoTask, 0, L""};
  // A lost connection or a failed registration gives false without running schtasks. Only a
  // kNoTask answer falls back to one schtasks run, and the result then depends on whether the task
  // exists afterwards.
  const Case cases[] = {
      {"no connection", false, std::nullopt, true, false, 0},
      {"a call failed", true, failed, true, false, 0},
      {"no task back: schtasks makes it", true, noTask, true, true, 1},
      {"no task back: schtasks does not", true, noTask, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::SchedulerPlatform machine;
    machine.scheduler->reachable = c.reachable;
    machine.scheduler->registerAnswer = c.answer;
    machine.facilities.process->SetRunHandler([&](const std::wstring&) {
      if (c.schtasksMakesTask) machine.scheduler->tasks[{L"\\", kScheduleTaskName}] = Task(kScheduleTaskName, kExe);
      return 0;
    });
    TScheduledTaskRequest request;
    request.program = kExe;
    request.choice = {stMonthly, 0, 12, 7, 5};
    EXPECT_EQ(CreateScheduledTask(request, kToday), c.expected);
    const auto runs = machine.facilities.process->RunCalls();
    ASSERT_EQ(static_cast<int>(runs.size()), c.schtasksRuns);
    if (!runs.empty()) {
      // Monthly on day 12 becomes "/sc monthly /mo 1 /d 12" after the common prefix.
      EXPECT_EQ(runs[0], L"schtasks /create /tn \"Kelvara Schedule Task\" /tr \"'" + kExe +
                             L"' -a\" /RL HIGHEST /sc monthly /mo 1 /d 12");
    }
  }
}

TEST(RunAndWait, ARunThatOutlastsItsLimitCountsAsFailed) {
  test::SchedulerPlatform machine;
  // Every run exits with 7. "slow" sleeps 100 ms, past the 20 ms limit, so RunAndWait reports -1
  // instead.
  machine.facilities.process->SetRunHandler([](const std::wstring& line) {
    if (line == L"slow") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 7;
  });
  EXPECT_EQ(RunAndWait(L"quick", kSchtasksTimeLimit), 7);
  EXPECT_EQ(RunAndWait(L"slow", std::chrono::milliseconds(20)), -1);
}

TEST(DeleteTask, MissingSucceedsPresentIsDeletedAndChecked) {
  test::SchedulerPlatform machine;
  EXPECT_TRUE(DeleteTask(kScheduleTaskName, L"\\"));
  // rfind with position 0 is a prefix test: no DeleteTask call may be made for a task that is
  // absent.
  for (const auto& call : machine.scheduler->calls) EXPECT_EQ(call.rfind(L"DeleteTask", 0), std::wstring::npos);

  machine.scheduler->tasks[{L"\\", kScheduleTaskName}] = Task(kScheduleTaskName, kExe);
  // The scheduler answers success but keeps the task, so DeleteTask returning false shows it
  // checks again after deleting.
  machine.scheduler->deleteKeepsTask = true;
  EXPECT_FALSE(DeleteTask(kScheduleTaskName, L"\\"));
  machine.scheduler->deleteKeepsTask = false;
  EXPECT_TRUE(DeleteTask(kScheduleTaskName, L"\\"));
  EXPECT_TRUE(machine.scheduler->tasks.empty());
}

TEST(CreateCleaningJob, ReplacesTheOldWorkItemByItsBareName) {
  test::SchedulerPlatform machine(6);
  // An old work item under the bare task name, to be replaced.
  machine.scheduler->jobs[kScheduleTaskName] = {};
  ASSERT_TRUE(CreateCleaningJob(kExe, {stDaily, 0, 1, 7, 5}, kToday));
  // The old item is found, then deleted, then the new one created, with the service ensured before
  // the lookup and again before the deletion.
  const std::vector<std::wstring> expected = {L"EnsureService", L"FindJob Kelvara Schedule Task", L"EnsureService",
                                              L"DeleteJob Kelvara Schedule Task", L"CreateJob Kelvara Schedule Task"};
  EXPECT_EQ(machine.scheduler->calls, expected);
  ASSERT_EQ(machine.scheduler->createdJobs.size(), 1u);
  const platform::JobDefinition& job = machine.scheduler->createdJobs[0].first;
  EXPECT_EQ(job.application, kExe);
  EXPECT_EQ(job.parameters, L"-a");
  // Here the working directory keeps its trailing backslash.
  EXPECT_EQ(job.workingDirectory, L"C:\\Program Files\\Kelvara\\");
  EXPECT_EQ(job.comment, L"Create by Kelvara.");
  // The account name is the user name set in the snapshot settings.
  EXPECT_EQ(job.accountName, L"Anna");
  EXPECT_EQ(job.flags, 8192u);
  EXPECT_EQ(machine.scheduler->createdJobs[0].second.triggerType, platform::kJobTriggerDaily);

  // The scheduler saves nothing here, and the call must report failure.
  machine.scheduler->jobAnswer = {false, false};
  EXPECT_FALSE(CreateCleaningJob(kExe, {stDaily, 0, 1, 7, 5}, kToday));
  // A work item made but not saved is not reported: the status shows it.
  machine.scheduler->jobAnswer = {true, false};
  EXPECT_TRUE(CreateCleaningJob(kExe, {stDaily, 0, 1, 7, 5}, kToday));
}

TEST(ScheduleStatus, LinesOfTasksAndWorkItems) {
  test::SchedulerPlatform machine;
  auto task = [](std::optional<int> trigger, std::optional<double> next) {
    platform::RegisteredTask t;
    t.firstTriggerType = trigger;
    t.nextRunTime = next;
    return std::optional<platform::RegisteredTask>(t);
  };
  // EncodeDateTime returns an optional; these dates are valid, so it is dereferenced directly.
  const double dec14at0730 = *EncodeDateTime({2026, 12, 14, 7, 30});
  const double dec14midnight = *EncodeDateTime({2026, 12, 14});
  struct TaskCase {
    const char* name;
    std::optional<platform::RegisteredTask> task;
    TScheduleStatusLine line;
  };
  // Without a task the line is off with the invitation text. With one, the time is dropped at
  // midnight, idle and logon show fixed words whatever the next run, and a missing trigger or a
  // next run of 0 or none leaves the text empty.
  const TaskCase taskCases[] = {
      {"none", std::nullopt, {false, L"Cleanup your computer regularly.", L""}},
      {"daily", task(2, dec14at0730), {true, L"The next time:", L"2026-12-14 07:30"}},
      {"at midnight", task(3, dec14midnight), {true, L"The next time:", L"2026-12-14"}},
      {"idle", task(6, std::nullopt), {true, L"The next time:", L"On Idle"}},
      {"logon", task(9, dec14at0730), {true, L"The next time:", L"At login"}},
      {"no trigger", task(std::nullopt, dec14at0730), {true, L"The next time:", L""}},
      {"next run 0", task(4, 0.0), {true, L"The next time:", L""}},
      {"no next run", task(4, std::nullopt), {true, L"The next time:", L""}},
  };
  for (const TaskCase& c : taskCases) EXPECT_EQ(StatusLineOfTask(c.task), c.line) << c.name;

  auto job = [](long result, std::optional<platform::LocalDateTime> next, std::optional<int> trigger) {
    platform::FoundJob j;
    j.nextRunResult = result;
    j.nextRun = next;
    j.firstTriggerType = trigger;
    return std::optional<platform::FoundJob>(j);
  };
  // Next-run result codes. With the event-trigger code, the trigger type picks the idle or login
  // words, which differ from the task wording. The other code leaves the text empty.
  const long kEventTrigger = 0x41308;
  const long kNoValidTriggers = 0x41307;
  struct JobCase {
    const char* name;
    std::optional<platform::FoundJob> job;
    TScheduleStatusLine line;
  };
  const JobCase jobCases[] = {
      {"none", std::nullopt, {false, L"Cleanup your computer regularly.", L""}},
      {"weekly",
       job(0, platform::LocalDateTime{2026, 12, 14, 21, 5, 0}, 2),
       {true, L"The next time:", L"2026-12-14 21:05"}},
      {"idle", job(kEventTrigger, std::nullopt, 5), {true, L"The next time:", L"When Idle"}},
      {"logon", job(kEventTrigger, std::nullopt, 7), {true, L"The next time:", L"When login"}},
      {"monthly without a time", job(kNoValidTriggers, std::nullopt, 3), {true, L"The next time:", L""}},
  };
  for (const JobCase& c : jobCases) EXPECT_EQ(StatusLineOfJob(c.job), c.line) << c.name;
}

// Records each switch state and status line set, and answers the dialog with whatever function the
// test sets.
class RecordingSwitchView final : public TScheduleSwitchView {
 public:
  std::function<bool()> dialog;
  std::vector<bool> switches;
  std::vector<std::pair<std::wstring, std::wstring>> lines;
  void SetScheduleSwitch(bool on) override { switches.push_back(on); }
  void SetScheduleLine(const std::wstring& regular, const std::wstring& bold) override {
    lines.emplace_back(regular, bold);
  }
  bool ShowScheduleDialog() override { return dialog(); }
};

TEST(ScheduleSwitch, OnShowsTheDialogOffDeletesBothInterfaces) {
  // Both majors are run, and the expected word matches the task status on 10 and the work-item
  // status on 6.
  for (const unsigned major : {10u, 6u}) {
    SCOPED_TRACE(major);
    test::SchedulerPlatform machine(major);
    RecordingSwitchView view;
    // A cancelled dialog leaves the switch off, set off twice, and nothing is created.
    view.dialog = [] { return false; };
    OnScheduleSwitch(view, true);
    EXPECT_EQ(view.switches, (std::vector<bool>{false, false}));
    EXPECT_TRUE(machine.scheduler->tasks.empty() && machine.scheduler->jobs.empty());

    view.switches.clear();
    // The dialog's answer is whether an idle cleaning schedule was actually created.
    view.dialog = [] { return CreateCleaningTask(kExe, {stIdle, 0, 1, 7, 5}, kToday).created; };
    OnScheduleSwitch(view, true);
    EXPECT_EQ(view.switches, (std::vector<bool>{true}));
    const std::wstring word = major == 10 ? L"On Idle" : L"When Idle";
    EXPECT_EQ(view.lines.back(), std::make_pair(std::wstring(L"The next time:"), word));

    view.switches.clear();
    // Switching off removes the schedule from both the task and the work-item maps and shows the
    // invitation line again.
    OnScheduleSwitch(view, false);
    EXPECT_EQ(view.switches, (std::vector<bool>{false}));
    EXPECT_EQ(view.lines.back().first, L"Cleanup your computer regularly.");
    EXPECT_TRUE(machine.scheduler->tasks.empty() && machine.scheduler->jobs.empty());
    // Switching off a task that is not there is silent.
    OnScheduleSwitch(view, false);
    EXPECT_EQ(view.switches.back(), false);
  }
}

}  // namespace
}  // namespace kelvara
