/*
 * Parses the command line and decides how a start proceeds. The run may relaunch elevated or
 * through the skip-UAC task, hand over to an already running window, or run here. Every system
 * action goes through TStartPlatform, and the outcome reports which path was taken.
 */
#include "shell/ProgramStart.h"

#include "platform/Text.h"

namespace kelvara {

TStartArguments ParseStartArguments(const std::vector<std::wstring>& arguments) {
  TStartArguments result;
  for (const auto& argument : arguments) {
    const std::wstring lower = LowerCase(argument);
    // Any argument "a" or "-a", in any case and at any position, selects automatic mode.
    if (lower == L"a" || lower == L"-a") result.Mode = rmAutomatic;
  }
  if (!arguments.empty()) {
    result.UacRestart = arguments[0] == L"$UAC";
    // "$UAC" is compared case-sensitively. "up" counts only in interactive mode.
    result.AfterUpdate = result.Mode == rmInteractive && LowerCase(arguments[0]) == L"up";
  }
  if (result.Mode == rmAutomatic && arguments.size() >= 2) {
    const std::wstring second = LowerCase(arguments[1]);
    // Only the second argument is checked. "a -all" cleans everything, while "-all a" does not,
    // because its second argument is "a".
    result.CleanAll = second == L"-all" || second == L"all";
  }
  return result;
}

const wchar_t* ModeWindowClass(TRunMode mode) { return mode == rmAutomatic ? kAutoRunWindowClass : kMainWindowClass; }

// Each mode has its own mutex name, so an automatic run does not block an interactive start, and
// the reverse.
std::wstring ModeStartMutex(TRunMode mode) { return std::wstring(kProgramMutex) + L"." + ModeWindowClass(mode); }

TStartOutcome DecideStart(const TStartArguments& arguments, TStartPlatform& platform) {
  const bool interactive = arguments.Mode == rmInteractive;
  if (platform.IsAdministratorsMember() && !platform.IsElevated()) {
    if (platform.WindowsMajorVersion() > 5 && interactive && platform.SkipUacTaskStartsThisProgram()) {
      platform.RunSkipUacTask();
      return soRanSkipUacTask;
    }
    // Only this one argument is passed on: "-all" does not reach the elevated run.
    platform.RunElevated(interactive ? L"$UAC" : L"a");
    return soRanElevated;
  }
  const std::wstring windowClass = ModeWindowClass(arguments.Mode);
  if (arguments.UacRestart) {
    // This process takes no start mutex: the restarted one must not find it.
    if (platform.BringWindowForward(windowClass)) return soBroughtForward;
    platform.RestartWithoutArguments();
    return soRestarted;
  }
  if (!platform.TakeNamedMutex(ModeStartMutex(arguments.Mode))) {
    // Polls for the other window every kLookForOtherWindowEveryMs until kWaitForOtherWindowMs has
    // passed, then makes one last try.
    for (int waited = 0; waited < kWaitForOtherWindowMs; waited += kLookForOtherWindowEveryMs) {
      if (platform.BringWindowForward(windowClass)) return soBroughtForward;
      platform.Wait(kLookForOtherWindowEveryMs);
    }
    return platform.BringWindowForward(windowClass) ? soBroughtForward : soOtherStillStarting;
  }
  if (platform.BringWindowForward(windowClass)) return soBroughtForward;
  // The shared program mutex is taken in addition to the mode mutex, and its result is not
  // checked.
  platform.TakeNamedMutex(kProgramMutex);
  return soRunHere;
}

}  // namespace kelvara
