/*
 * Turns engine notifications into self-contained TEngineEvent values and queues them for a window
 * thread. CopyEngineEvent runs on the sending thread and reads what each code needs from the
 * scanner and cleaner exports at that moment. Send appends under fLock and decides whether to call
 * the wake-up. Deliver swaps out the whole queue under the lock and runs the handler without
 * holding it.
 */
#include "shell/EngineEvents.h"

#include "repair/RegCleanerExport.h"
#include "scanner/RegScannerExport.h"

namespace kelvara {

std::optional<TEngineEvent> CopyEngineEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The most frequent notification by far, and the one that carries nothing.
  if (message == WM_REGSCAN && wParam == SCAN_KEY) return std::nullopt;
  TEngineEvent event;
  event.message = message;
  event.code = wParam;
  event.lParam = lParam;
  if (message == WM_REGSCAN) {
    switch (wParam) {
      case SCAN_STARTED:
        break;
      case SCAN_CATEGORY:
        event.keyCount = GetKeyCount();
        break;
      case SCAN_FOUND:
        event.finding = std::make_unique<TResultData>();
        GetCurData(event.finding.get());
        break;
      case SCAN_FINISHED:
        event.status = GetScanStatus();
        break;
      default:
        return std::nullopt;
    }
    return event;
  }
  if (message == WM_REGCLEAN) {
    switch (wParam) {
      case CLEAN_STARTED:
      case CLEAN_ACTION:
        break;
      case CLEAN_FINISHED:
        GetDelInfo(event.cleanInfo);
        GetFailList(event.failList);
        event.backupFile = GetBackupFile();
        event.backupError = GetBackupError();
        break;
      default:
        return std::nullopt;
    }
    return event;
  }
  return std::nullopt;
}

std::intptr_t TEngineEventQueue::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  std::optional<TEngineEvent> event = CopyEngineEvent(message, wParam, lParam);
  // Uncopied codes are dropped, and Send returns 0 either way.
  if (!event) return 0;
  const bool finding = message == WM_REGSCAN && wParam == SCAN_FOUND;
  bool wake = false;
  {
    const std::lock_guard lock(fLock);
    fEvents.push_back(std::move(*event));
    const auto now = std::chrono::steady_clock::now();
    // A finding wakes the window only when no wake is pending and at least fFindingInterval has
    // passed since the last one: with 20 ms, a finding 5 ms after a wake is only queued.
    if (!fWakePending && (!finding || now - fLastWake >= fFindingInterval)) {
      fWakePending = true;
      fLastWake = now;
      wake = true;
    }
  }
  // The wake-up runs outside the lock, so it cannot block other senders.
  if (wake && fWakeUp) fWakeUp();
  return 0;
}

void TEngineEventQueue::Deliver(TEngineEventHandler& handler) {
  std::deque<TEngineEvent> events;
  {
    const std::lock_guard lock(fLock);
    events.swap(fEvents);
    // Clearing the flag lets the next Send wake again. The handler runs unlocked, so workers keep
    // queueing while it works.
    fWakePending = false;
  }
  for (TEngineEvent& event : events) handler.HandleEngineEvent(event);
}

}  // namespace kelvara
