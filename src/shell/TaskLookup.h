// Whether a task of the scheduler exists and starts this program.
#pragma once

#include <string>

#include "platform/SchedulerApi.h"

namespace kelvara {

// The first task of `folder` ("\" the root, hidden tasks included) whose
// name equals `taskName` exactly decides: with an empty `programPath` its
// existence is enough; otherwise the program path of its first action must
// equal `programPath`, compared lower-cased and without surrounding
// quotes. No connection, no folder, no such task, no action or an
// unreadable definition give false.
bool TaskExists(platform::SchedulerApi& scheduler, const std::wstring& taskName, const std::wstring& folder,
                const std::wstring& programPath);

}  // namespace kelvara
