// The operating system's task scheduler, as far as the program reads it:
// the tasks of a folder and the program a task starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvara::platform {

class SchedulerApi {
 public:
  virtual ~SchedulerApi() = default;

  // Connects to the local scheduler service on first use and keeps the
  // connection for later calls; false when the service is unreachable.
  virtual bool Connect() = 0;
  // The names of the tasks in `folder` ("\" is the root), hidden ones
  // included, in the service's order; nullopt when the folder cannot be
  // opened.
  virtual std::optional<std::vector<std::wstring>> TaskNames(const std::wstring& folder) = 0;
  // The program path of the task's first action, read as a program action;
  // an empty text when the task has no action, nullopt when its definition
  // cannot be read.
  virtual std::optional<std::wstring> FirstActionPath(const std::wstring& folder, const std::wstring& task) = 0;
};

}  // namespace kelvara::platform
