// Program start: the run mode from the command line, the elevation of an
// administrator whom User Account Control runs unelevated, and the hand-over
// of a second start of the same mode to the running window. Everything the
// decision asks of the system goes through TStartPlatform, so the rules run
// without Windows.
#pragma once

#include <string>
#include <vector>

namespace kelvara {

enum TRunMode : int { rmInteractive = 0, rmAutomatic };

inline constexpr wchar_t kMainWindowClass[] = L"TFrmKLV";
inline constexpr wchar_t kAutoRunWindowClass[] = L"TFrmAutoRun";
inline constexpr wchar_t kProgramMutex[] = L"KLVMutex2012";
inline constexpr wchar_t kApplicationTitle[] = L"Kelvara";
inline constexpr wchar_t kSkipUacTaskFolder[] = L"\\Nefolab";
inline constexpr wchar_t kSkipUacTaskName[] = L"KLVSkipUAC";

// What the command line asks for. Arguments are those after the program
// path; all but these are ignored.
struct TStartArguments {
  TRunMode Mode = rmInteractive;  // "a" or "-a" in any position, any case
  bool CleanAll = false;          // automatic mode: second argument "-all" or "all", any case
  bool UacRestart = false;        // first argument exactly "$UAC"
  bool AfterUpdate = false;       // interactive mode: first argument "up", any case
};

TStartArguments ParseStartArguments(const std::vector<std::wstring>& arguments);
// The window class a running instance of `mode` is found by.
const wchar_t* ModeWindowClass(TRunMode mode);
// The named mutex a starting instance of `mode` holds from before its
// window lookup until it ends, so that two starts within the same moment
// do not both create a window.
std::wstring ModeStartMutex(TRunMode mode);

// The facts the decision reads and the actions it takes.
class TStartPlatform {
 public:
  virtual ~TStartPlatform() = default;
  virtual bool IsAdministratorsMember() = 0;
  virtual bool IsElevated() = 0;
  virtual unsigned WindowsMajorVersion() = 0;
  // The task "KLVSkipUAC" in "\Nefolab" exists and starts this program file.
  virtual bool SkipUacTaskStartsThisProgram() = 0;
  // schtasks.exe /run /TN "\Nefolab\KLVSkipUAC", hidden.
  virtual void RunSkipUacTask() = 0;
  // The own program file through "runas" with this one parameter.
  virtual void RunElevated(const std::wstring& parameter) = 0;
  // The own program file once more, without arguments.
  virtual void RestartWithoutArguments() = 0;
  // Creates the named mutex and keeps it for the life of the process;
  // false when it existed already (another process holds it).
  virtual bool TakeNamedMutex(const std::wstring& name) = 0;
  // Restores and brings to the front the top-level window of this class,
  // of any title; false when there is none.
  virtual bool BringWindowForward(const std::wstring& className) = 0;
  virtual void Wait(int milliseconds) = 0;
};

enum TStartOutcome : int {
  soRunHere = 0,         // create the window of the mode and run the message loop
  soRanSkipUacTask,      // the elevation-skipping task starts the program; end
  soRanElevated,         // the elevated start was asked for; end
  soRestarted,           // an elevated "$UAC" start restarted without arguments; end
  soBroughtForward,      // the running window of the mode came to the front; end
  soOtherStillStarting,  // another start of the mode showed no window in time; end
};

// How long a second start waits for the window of a start that holds the
// mode's mutex, and how often it looks.
inline constexpr int kWaitForOtherWindowMs = 5000;
inline constexpr int kLookForOtherWindowEveryMs = 50;

// Decides and takes the start-up steps, in order:
//  1. an administrator without elevation: the elevation-skipping task
//     (Windows 6 or later, interactive mode, the task starts this program),
//     else the elevated start with "a" (automatic) or "$UAC" (interactive);
//  2. a "$UAC" start brings a running main window forward, else restarts
//     the program without arguments (the new process inherits elevation);
//  3. the mode's start mutex; held by another start: wait for its window
//     and bring it forward;
//  4. a running window of the mode is brought forward;
//  5. "KLVMutex2012" is created and the window of the mode runs here.
// Every outcome but soRunHere ends the process with exit code 0.
TStartOutcome DecideStart(const TStartArguments& arguments, TStartPlatform& platform);

}  // namespace kelvara
