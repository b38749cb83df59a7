// The engines' notifications as values: what the cleaner page needs of each
// one, copied on the thread that sends it (the engine's worker), so that
// the page's handlers never read an engine's fields while the worker goes
// on. The per-key step (SCAN_KEY) carries nothing: the scanner counts the
// steps and keeps the current key itself, and the page's timers read them.
//
// TEngineEventQueue is the owner the engines are given when the page runs
// on a window thread: the worker appends each copied notification and goes
// on, calling the wake-up (a posted window message) when none is pending;
// the window thread then hands everything queued to the page, in order.
// Findings wake the window at most once per interval (they can come by the
// thousand per second); every other notification wakes it at once. The
// window also drains the queue from its progress timer, so findings never
// wait longer than that. The command line and the tests hand
// notifications to the page directly (TFrmRegClean::Send), through the same
// handlers.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scanner/uDefines.h"

namespace kelvara {

struct TEngineEvent {
  std::uint32_t message = 0;  // WM_REGSCAN or WM_REGCLEAN
  std::uintptr_t code = 0;
  std::intptr_t lParam = 0;
  std::unique_ptr<TResultData> finding;  // SCAN_FOUND: the finding, Checked = SafeToFix
  std::int32_t keyCount = 0;             // SCAN_CATEGORY: the category's progress maximum
  TJobStatus status = SStop;             // SCAN_FINISHED: how the scan ended
  // CLEAN_FINISHED: the counters, the locations that could not be
  // removed, the backup's name and why the backup failed.
  TCleanKeyInfo cleanInfo;
  std::vector<std::wstring> failList;
  std::wstring backupFile;
  std::wstring backupError;
};

// The copy of a notification; nullopt for SCAN_KEY and unknown codes.
std::optional<TEngineEvent> CopyEngineEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

class TEngineEventHandler {
 public:
  virtual ~TEngineEventHandler() = default;
  virtual void HandleEngineEvent(TEngineEvent& event) = 0;
};

class TEngineEventQueue final : public TMessageTarget {
 public:
  explicit TEngineEventQueue(std::function<void()> wakeUp,
                             std::chrono::milliseconds findingInterval = std::chrono::milliseconds(20))
      : fWakeUp(std::move(wakeUp)), fFindingInterval(findingInterval) {}

  // Any thread: copies the notification and queues it.
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  // The window thread: hands every queued notification to `handler`, in
  // the order they were sent. Notifications queued meanwhile wake it again.
  void Deliver(TEngineEventHandler& handler);

 private:
  std::function<void()> fWakeUp;
  std::chrono::milliseconds fFindingInterval;
  std::mutex fLock;
  std::deque<TEngineEvent> fEvents;
  bool fWakePending = false;
  std::chrono::steady_clock::time_point fLastWake;
};

}  // namespace kelvara
