/*
 * Finds a task by exact name in one scheduler folder and, when a program path is given, compares
 * its first action's path with it lower-cased and without a surrounding pair of quotes.
 */
#include "shell/TaskLookup.h"

#include "platform/Text.h"

namespace kelvara {
namespace {

std::wstring Unquoted(const std::wstring& path) {
  // Only a pair that encloses the whole path is removed; a path quoted at one end only stays
  // unchanged.
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

bool TaskExists(platform::SchedulerApi& scheduler, const std::wstring& taskName, const std::wstring& folder,
                const std::wstring& programPath) {
  if (!scheduler.Connect()) return false;
  const auto names = scheduler.TaskNames(folder);
  if (!names) return false;
  bool found = false;
  for (const auto& name : *names) {
    if (name == taskName) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  // An empty path skips reading the action.
  if (programPath.empty()) return true;
  const auto path = scheduler.FirstActionPath(folder, taskName);
  if (!path || path->empty()) return false;
  return LowerCase(Unquoted(*path)) == LowerCase(programPath);
}

}  // namespace kelvara
