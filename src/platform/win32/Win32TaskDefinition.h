// Fills a new Task Scheduler 2.0 task definition from the program's plain
// description of it, call by call.
#pragma once

#include <windows.h>

#include <taskschd.h>

#include "platform/SchedulerApi.h"

namespace kelvara::platform::win32 {

// A call that failed while filling the definition.
struct DefinitionFailure {
  HRESULT error = S_OK;
  std::wstring step;  // empty: nothing failed
};

// Sets registration info, principal, settings, the program action and the
// trigger. E_NOTIMPL from the three refinements (run level, trigger id,
// repetition interval) is passed over: a service that does not offer them
// still runs the task; any other failure stops at that call.
DefinitionFailure FillTaskDefinition(ITaskDefinition& target, const TaskDefinition& definition);

}  // namespace kelvara::platform::win32
