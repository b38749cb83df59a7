/*
 * Checks how a program start is chosen from its command line and from the state of the system it
 * starts on. ParseStartArguments turns the argument list into a run mode and three flags.
 * DecideStart takes that result and a TStartPlatform, returns one outcome, and calls the platform
 * along the way. FakeStart plays that platform: each case sets the facts it answers with, and the
 * test compares the outcome with the ordered list of actions it recorded. The last test lets Wait
 * make the first start's window appear after a chosen number of waits.
 */
#include "shell/ProgramStart.h"

#include <gtest/gtest.h>

#include <set>

namespace kelvara {
namespace {

TEST(StartArguments, ModeCleanAllUacAndUpdate) {
  struct Case {
    std::vector<std::wstring> args;
    TRunMode mode;
    bool cleanAll, uac, update;
  };
  // As these cases show, -a or a in any letter case makes the run automatic wherever it stands,
  // but --a and /a do not. The all option counts only as the second argument after a first -a: a
  // word between them, or the reverse order, leaves CleanAll off. $UAC counts only when spelled in
  // upper case and given alone, and lower-case up followed by -a does not set the update flag.
  const std::vector<Case> cases = {
      {{}, rmInteractive, false, false, false},
      {{L"-a"}, rmAutomatic, false, false, false},
      {{L"A"}, rmAutomatic, false, false, false},
      {{L"x", L"y", L"-A"}, rmAutomatic, false, false, false},
      {{L"--a"}, rmInteractive, false, false, false},
      {{L"/a"}, rmInteractive, false, false, false},
      {{L"-a", L"-ALL"}, rmAutomatic, true, false, false},
      {{L"-a", L"all"}, rmAutomatic, true, false, false},
      {{L"-a", L"x", L"-all"}, rmAutomatic, false, false, false},
      {{L"-all", L"a"}, rmAutomatic, false, false, false},
      {{L"-all"}, rmInteractive, false, false, false},
      {{L"$UAC"}, rmInteractive, false, true, false},
      {{L"$uac"}, rmInteractive, false, false, false},
      {{L"x", L"$UAC"}, rmInteractive, false, false, false},
      {{L"UP"}, rmInteractive, false, false, true},
      {{L"up", L"-a"}, rmAutomatic, false, false, false},
  };
  for (const auto& c : cases) {
    // A failure then prints the argument list of the case that failed.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const TStartArguments parsed = ParseStartArguments(c.args);
    EXPECT_EQ(parsed.Mode, c.mode);
    EXPECT_EQ(parsed.CleanAll, c.cleanAll);
    EXPECT_EQ(parsed.UacRestart, c.uac);
    EXPECT_EQ(parsed.AfterUpdate, c.update);
  }
}

// A system of one start: the facts are set by the case, the actions are
// recorded in order as short texts.
class FakeStart final : public TStartPlatform {
 public:
  // The answers the decision asks for, set per case before DecideStart runs.
  bool admin = false, elevated = false, task = false;
  unsigned major = 10;
  std::set<std::wstring> windows;  // classes with a running window
  std::set<std::wstring> mutexes;  // names another process holds
  // Number of waits after which the interactive window shows up. Because the wait count starts at
  // 1, the default of -1 never matches, so by default the window never appears.
  int windowAppearsAfterWaits = -1;
  std::vector<std::wstring> actions;

  bool IsAdministratorsMember() override { return admin; }
  bool IsElevated() override { return elevated; }
  unsigned WindowsMajorVersion() override { return major; }
  bool SkipUacTaskStartsThisProgram() override { return task; }
  void RunSkipUacTask() override { actions.push_back(L"schtasks"); }
  void RunElevated(const std::wstring& parameter) override { actions.push_back(L"runas " + parameter); }
  void RestartWithoutArguments() override { actions.push_back(L"restart"); }
  // Every attempt is recorded, and it succeeds only when nobody holds the name yet. A name it
  // takes stays held, so a second take of the same name would fail.
  bool TakeNamedMutex(const std::wstring& name) override {
    actions.push_back(L"mutex " + name);
    return mutexes.insert(name).second;
  }
  // Only successful calls are recorded, so an action list without a forward entry means no window
  // of that class was found.
  bool BringWindowForward(const std::wstring& className) override {
    if (!windows.count(className)) return false;
    actions.push_back(L"forward " + className);
    return true;
  }
  // Each call counts as one polling step; at the chosen count the TFrmKLV window appears.
  void Wait(int) override {
    if (++waits == windowAppearsAfterWaits) windows.insert(L"TFrmKLV");
  }
  int waits = 0;
};

TEST(ProgramStart, DecidesWhereTheProgramRuns) {
  struct Case {
    const char* name;
    std::vector<std::wstring> args;
    bool admin, elevated, task;
    unsigned major;
    std::set<std::wstring> windows;
    std::set<std::wstring> heldMutexes;
    TStartOutcome outcome;
    std::vector<std::wstring> actions;
  };
  // Action texts for taking the mutex of the interactive or the automatic window; a start that
  // runs here then also takes the general mutex.
  const std::wstring klvStart = L"mutex KLVMutex2012.TFrmKLV";
  const std::wstring autoStart = L"mutex KLVMutex2012.TFrmAutoRun";
  // Read together, these cases mean that an unelevated administrator is sent on before any mutex
  // is tried. With the task present, major version 10 and an interactive start, this goes through
  // the skip-UAC task; otherwise it goes through runas with $UAC, or with a when the start is
  // automatic. A user who is not an administrator is never sent on, even when the task exists.
  const std::vector<Case> cases = {
      {"a user who is no administrator runs unelevated here",
       {},
       false,
       false,
       true,
       10,
       {},
       {},
       soRunHere,
       {klvStart, L"mutex KLVMutex2012"}},
      {"an elevated administrator runs here",
       {},
       true,
       true,
       false,
       10,
       {},
       {},
       soRunHere,
       {klvStart, L"mutex KLVMutex2012"}},
      {"an unelevated administrator with the task runs the task",
       {},
       true,
       false,
       true,
       10,
       {},
       {},
       soRanSkipUacTask,
       {L"schtasks"}},
      {"the task is not used on Windows XP", {}, true, false, true, 5, {}, {}, soRanElevated, {L"runas $UAC"}},
      {"the task is not used in automatic mode",
       {L"-a", L"-all"},
       true,
       false,
       true,
       10,
       {},
       {},
       soRanElevated,
       {L"runas a"}},
      {"without the task an administrator is elevated",
       {},
       true,
       false,
       false,
       10,
       {},
       {},
       soRanElevated,
       {L"runas $UAC"}},
      {"a second interactive start brings the first forward",
       {},
       true,
       true,
       false,
       10,
       {L"TFrmKLV"},
       {L"KLVMutex2012.TFrmKLV"},
       soBroughtForward,
       {klvStart, L"forward TFrmKLV"}},
      {"an automatic start beside an interactive window runs",
       {L"-a"},
       true,
       true,
       false,
       10,
       {L"TFrmKLV"},
       {L"KLVMutex2012.TFrmKLV"},
       soRunHere,
       {autoStart, L"mutex KLVMutex2012"}},
      {"a second automatic start brings the first forward",
       {L"a"},
       true,
       true,
       false,
       10,
       {L"TFrmAutoRun"},
       {L"KLVMutex2012.TFrmAutoRun"},
       soBroughtForward,
       {autoStart, L"forward TFrmAutoRun"}},
      {"a window without a mutex (an older copy) is still found",
       {},
       true,
       true,
       false,
       10,
       {L"TFrmKLV"},
       {},
       soBroughtForward,
       {klvStart, L"forward TFrmKLV"}},
      {"an elevated $UAC start restarts without arguments",
       {L"$UAC"},
       true,
       true,
       false,
       10,
       {},
       {},
       soRestarted,
       {L"restart"}},
      {"an elevated $UAC start with a running window brings it forward",
       {L"$UAC"},
       true,
       true,
       false,
       10,
       {L"TFrmKLV"},
       {},
       soBroughtForward,
       {L"forward TFrmKLV"}},
  };
  // Any start that is not sent on takes its mode's window mutex. If a window of that class exists,
  // it brings that window forward even when the mutex was free; otherwise it takes the general
  // mutex and runs here. An elevated $UAC start takes no mutex at all: it brings a window forward
  // or restarts without arguments.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStart start;
    start.admin = c.admin;
    start.elevated = c.elevated;
    start.task = c.task;
    start.major = c.major;
    start.windows = c.windows;
    start.mutexes = c.heldMutexes;
    EXPECT_EQ(DecideStart(ParseStartArguments(c.args), start), c.outcome);
    EXPECT_EQ(start.actions, c.actions);
  }
}

TEST(ProgramStart, ASecondStartWithinTheFirstMomentWaitsForTheFirstWindow) {
  FakeStart start;
  start.elevated = true;
  start.mutexes = {L"KLVMutex2012.TFrmKLV"};  // the first start holds it, its window is not there yet
  // The window turns up only on the third wait, so with the mutex already held the start must keep
  // looking between waits rather than give up at once.
  start.windowAppearsAfterWaits = 3;
  EXPECT_EQ(DecideStart(ParseStartArguments({}), start), soBroughtForward);
  EXPECT_EQ(start.waits, 3);

  // Here no window ever appears, so the start waits the full period in steps and then reports that
  // the other start is still starting.
  FakeStart stuck;
  stuck.elevated = true;
  stuck.mutexes = {L"KLVMutex2012.TFrmKLV"};
  EXPECT_EQ(DecideStart(ParseStartArguments({}), stuck), soOtherStillStarting);
  // One Wait call per step gives the total wait divided by the step length.
  EXPECT_EQ(stuck.waits, kWaitForOtherWindowMs / kLookForOtherWindowEveryMs);
  // When it gives up, the start never attempts the general mutex.
  EXPECT_EQ(std::count(stuck.actions.begin(), stuck.actions.end(), L"mutex KLVMutex2012"), 0);
}

}  // namespace
}  // namespace kelvara
