/*
 * Fills an ITaskDefinition from a TaskDefinition through a fixed order of COM calls: registration
 * info and principal, then settings, then one exec action, then one trigger. One Steps object is
 * shared by all four parts. It records the first failed call and its HRESULT, and after that every
 * Do returns false without recording anything, so the result names the earliest failure. Each
 * later part still makes its first getter call, but its result is ignored and nothing further is
 * set.
 */
#include "platform/win32/Win32TaskDefinition.h"

#include "platform/win32/ComText.h"
#include "platform/win32/DispatchProperty.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {
namespace {

// COM booleans are VARIANT_TRUE (-1) or VARIANT_FALSE (0), not C++ true or false.
VARIANT_BOOL Flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Runs the calls of one part in order and keeps the first failure.
class Steps {
 public:
  // A required call.
  bool Do(const wchar_t* step, HRESULT result) {
    // Once a failure is held, it is never replaced.
    if (!failure_.step.empty()) return false;
    if (FAILED(result)) failure_ = {result, step};
    // Returns true only while no step has failed, including this one.
    return failure_.step.empty();
  }
  // A refinement the service may not implement.
  bool Refine(const wchar_t* step, HRESULT result) { return Do(step, result == E_NOTIMPL ? S_OK : result); }
  [[nodiscard]] bool Ok() const { return failure_.step.empty(); }
  [[nodiscard]] const DefinitionFailure& Failure() const { return failure_; }

 private:
  DefinitionFailure failure_;
};

void FillRegistration(Steps& steps, ITaskDefinition& target, const TaskDefinition& definition) {
  ComPtr<IRegistrationInfo> info;
  const Bstr author(definition.author);
  const Bstr description(definition.description);
  if (steps.Do(L"registration info", target.get_RegistrationInfo(info.put())) &&
      steps.Do(L"author", info.get()->put_Author(author.get()))) {
    steps.Do(L"description", info.get()->put_Description(description.get()));
  }
  ComPtr<IPrincipal> principal;
  if (steps.Do(L"principal", target.get_Principal(principal.put()))) {
    // runLevel is cast directly, so its numbers must match TASK_RUNLEVEL_TYPE.
    steps.Refine(L"run level", principal.get()->put_RunLevel(static_cast<TASK_RUNLEVEL_TYPE>(definition.runLevel)));
  }
}

void FillSettings(Steps& steps, ITaskDefinition& target, const TaskSettings& settings) {
  ComPtr<ITaskSettings> s;
  if (!steps.Do(L"settings", target.get_Settings(s.put()))) return;
  // limit is built before the chain and lives to the end of the function, so the BSTR stays valid
  // during put_ExecutionTimeLimit.
  const Bstr limit(settings.executionTimeLimit);
  // The chain stops at the first failing setter. Its order decides which setting name is reported.
  steps.Do(L"AllowDemandStart", s.get()->put_AllowDemandStart(Flag(settings.allowDemandStart))) &&
      steps.Do(L"Enabled", s.get()->put_Enabled(Flag(settings.enabled))) &&
      steps.Do(L"Hidden", s.get()->put_Hidden(Flag(settings.hidden))) &&
      steps.Do(L"StartWhenAvailable", s.get()->put_StartWhenAvailable(Flag(settings.startWhenAvailable))) &&
      steps.Do(L"DisallowStartIfOnBatteries",
               s.get()->put_DisallowStartIfOnBatteries(Flag(settings.disallowStartIfOnBatteries))) &&
      steps.Do(L"StopIfGoingOnBatteries", s.get()->put_StopIfGoingOnBatteries(Flag(settings.stopIfGoingOnBatteries))) &&
      steps.Do(L"AllowHardTerminate", s.get()->put_AllowHardTerminate(Flag(settings.allowHardTerminate))) &&
      steps.Do(L"ExecutionTimeLimit", s.get()->put_ExecutionTimeLimit(limit.get()));
}

void FillAction(Steps& steps, ITaskDefinition& target, const TaskDefinition& definition) {
  ComPtr<IActionCollection> actions;
  ComPtr<IAction> action;
  ComPtr<IExecAction> exec;
  const Bstr path(definition.actionPath);
  const Bstr folder(definition.actionWorkingDirectory);
  const Bstr arguments(definition.actionArguments);
  // Create adds a new action to the collection. Both the creation call and the QueryInterface call
  // report the step "exec action", so a failure name does not tell them apart.
  steps.Do(L"actions", target.get_Actions(actions.put())) &&
      steps.Do(L"exec action", actions.get()->Create(TASK_ACTION_EXEC, action.put())) &&
      steps.Do(L"exec action", action.get()->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.put()))) &&
      steps.Do(L"action path", exec.get()->put_Path(path.get())) &&
      steps.Do(L"action working directory", exec.get()->put_WorkingDirectory(folder.get())) &&
      steps.Do(L"action arguments", exec.get()->put_Arguments(arguments.get()));
}

void FillTypeProperties(Steps& steps, ITrigger& trigger, const TaskTrigger& wanted) {
  // Only daily, weekly and monthly triggers get extra properties. Any other type passes through
  // with nothing added.
  switch (wanted.type) {
    case kTaskTriggerDaily: {
      ComPtr<IDailyTrigger> daily;
      if (steps.Do(L"daily trigger",
                   trigger.QueryInterface(IID_IDailyTrigger, reinterpret_cast<void**>(daily.put()))) &&
          steps.Do(L"trigger DaysInterval", daily.get()->put_DaysInterval(wanted.daysInterval))) {
        ComPtr<IRepetitionPattern> repetition;
        const Bstr interval(wanted.repetitionInterval);
        // Repetition is optional. A refused or null repetition object is skipped without failing.
        if (steps.Refine(L"trigger repetition", trigger.get_Repetition(repetition.put())) && repetition) {
          steps.Refine(L"trigger repetition interval", repetition.get()->put_Interval(interval.get()));
        }
      }
      break;
    }
    case kTaskTriggerWeekly:
      // Weekly and monthly properties are set by name through the property helpers, not through a
      // typed trigger interface.
      steps.Do(L"trigger DaysOfWeek", PutShortProperty(&trigger, L"DaysOfWeek", wanted.daysOfWeek));
      break;
    case kTaskTriggerMonthly:
      steps.Do(L"trigger DaysOfMonth", PutLongProperty(&trigger, L"DaysOfMonth", wanted.daysOfMonth)) &&
          steps.Do(L"trigger MonthsOfYear", PutShortProperty(&trigger, L"MonthsOfYear", wanted.monthsOfYear));
      break;
    default:
      break;
  }
}

void FillTrigger(Steps& steps, ITaskDefinition& target, const TaskTrigger& wanted) {
  ComPtr<ITriggerCollection> triggers;
  ComPtr<ITrigger> trigger;
  if (!steps.Do(L"triggers", target.get_Triggers(triggers.put())) ||
      !steps.Do(L"trigger", triggers.get()->Create(static_cast<TASK_TRIGGER_TYPE2>(wanted.type), trigger.put()))) {
    return;
  }
  const Bstr id(wanted.id);
  const Bstr start(wanted.startBoundary);
  if (!steps.Refine(L"trigger id", trigger.get()->put_Id(id.get())) ||
      !steps.Do(L"trigger StartBoundary", trigger.get()->put_StartBoundary(start.get()))) {
    return;
  }
  FillTypeProperties(steps, *trigger.get(), wanted);
  // Enabled is set last, and only if no earlier step in any part has failed.
  if (steps.Ok()) steps.Do(L"trigger Enabled", trigger.get()->put_Enabled(Flag(wanted.enabled)));
}

}  // namespace

// The parts always run in this order. The returned failure has an empty step when every call
// succeeded.
DefinitionFailure FillTaskDefinition(ITaskDefinition& target, const TaskDefinition& definition) {
  Steps steps;
  FillRegistration(steps, target, definition);
  FillSettings(steps, target, definition.settings);
  FillAction(steps, target, definition);
  FillTrigger(steps, target, definition.trigger);
  return steps.Failure();
}

}  // namespace kelvara::platform::win32
