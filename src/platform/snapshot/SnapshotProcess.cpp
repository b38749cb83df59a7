/*
 * Records every program, shell, shortcut, restart and editor request under one mutex and answers
 * with values from ProcessSettings; nothing is started. The record getters return copies taken
 * under that mutex, so tests may read them while calls go on. Only RunAndWait does work, through
 * the installed handler.
 */
#include "platform/snapshot/SnapshotProcess.h"

#include <utility>

namespace kelvara::platform {

SnapshotProcess::SnapshotProcess(ProcessSettings settings) : settings_(std::move(settings)) {}

int SnapshotProcess::RunAndWait(const std::wstring& commandLine, int /*showState*/) {
  // The handler is copied under the lock, so a concurrent SetRunHandler cannot replace it during
  // the call.
  std::function<int(const std::wstring&)> handler;
  {
    std::lock_guard lock(mutex_);
    runs_.push_back(commandLine);
    handler = settings_.runHandler;
  }
  // The handler runs unlocked: it may call back into the platform.
  return handler ? handler(commandLine) : -1;
}

int SnapshotProcess::RunAndWaitStoppable(const std::wstring& commandLine, const std::function<bool()>& stopRequested) {
  const int code = RunAndWait(commandLine, kSwHide);
  // The stop check runs only after the handler returns; when a stop was requested, kRunStopped
  // replaces the handler's code. A null stop function never stops.
  return stopRequested && stopRequested() ? kRunStopped : code;
}

long SnapshotProcess::ShellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                                   const std::wstring& folder, int showState) {
  std::lock_guard lock(mutex_);
  shellCalls_.push_back(ShellCall{verb, file, parameters, folder, showState});
  // Every call gets the same scripted code, 42 by default.
  return settings_.shellExecuteResult;
}

bool SnapshotProcess::RunElevated(const std::wstring& parameters) {
  std::lock_guard lock(mutex_);
  elevatedRuns_.push_back(parameters);
  return settings_.runElevatedResult;
}

bool SnapshotProcess::CreateShortcut(const ShortcutDetails& shortcut, const std::wstring& linkPath) {
  std::lock_guard lock(mutex_);
  shortcuts_.push_back(ShortcutCall{shortcut, linkPath});
  // Always succeeds; the shortcut is only recorded, never written.
  return true;
}

bool SnapshotProcess::RestartWindows() {
  std::lock_guard lock(mutex_);
  ++restarts_;
  return true;
}

bool SnapshotProcess::ShowInRegistryEditor(const std::wstring& fullPath, const std::wstring& valueName) {
  std::lock_guard lock(mutex_);
  editorJumps_.emplace_back(fullPath, valueName);
  // Records the request, then reports failure because nothing can show the key.
  return false;
}

std::vector<std::pair<std::wstring, std::wstring>> SnapshotProcess::EditorJumps() const {
  std::lock_guard lock(mutex_);
  return editorJumps_;
}

void SnapshotProcess::SetRunHandler(std::function<int(const std::wstring& commandLine)> handler) {
  std::lock_guard lock(mutex_);
  settings_.runHandler = std::move(handler);
}

std::vector<std::wstring> SnapshotProcess::RunCalls() const {
  std::lock_guard lock(mutex_);
  return runs_;
}

std::vector<ShellCall> SnapshotProcess::ShellCalls() const {
  std::lock_guard lock(mutex_);
  return shellCalls_;
}

std::vector<std::wstring> SnapshotProcess::ElevatedRuns() const {
  std::lock_guard lock(mutex_);
  return elevatedRuns_;
}

std::vector<ShortcutCall> SnapshotProcess::Shortcuts() const {
  std::lock_guard lock(mutex_);
  return shortcuts_;
}

int SnapshotProcess::RestartRequests() const {
  std::lock_guard lock(mutex_);
  return restarts_;
}

}  // namespace kelvara::platform
