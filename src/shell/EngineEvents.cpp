#include "shell/EngineEvents.h"

#include "repair/RegCleanerExport.h"
#include "scanner/RegScannerExport.h"

namespace kelvara {

std::optional<TEngineEvent> CopyEngineEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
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
  if (!event) return 0;
  bool wake = false;
  {
    const std::lock_guard lock(fLock);
    wake = fEvents.empty();
    fEvents.push_back(std::move(*event));
  }
  if (wake && fWakeUp) fWakeUp();
  return 0;
}

void TEngineEventQueue::Deliver(TEngineEventHandler& handler) {
  std::deque<TEngineEvent> events;
  {
    const std::lock_guard lock(fLock);
    events.swap(fEvents);
  }
  for (TEngineEvent& event : events) handler.HandleEngineEvent(event);
}

}  // namespace kelvara
