/*
 * Batches SCAN_KEY progress: each message adds its lParam to a pending sum, which is forwarded
 * once kInterval has passed since the last forward, and any other message flushes the sum first.
 * For example, after a forward at 0 ms, keys at 5 and 25 ms forward 2 at 25 ms.
 */
#include "shell/StepCoalescer.h"

#include <utility>

namespace kelvara {

TStepCoalescer::TStepCoalescer(Sender sender, Clock clock) : fSender(std::move(sender)), fClock(std::move(clock)) {}

std::intptr_t TStepCoalescer::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == WM_REGSCAN && wParam == SCAN_KEY) {
    fPendingSteps += lParam;
    fPendingKey = true;
    // A held-back key returns 0 to its caller.
    if (fClock() - fLastForward < kInterval) return 0;
    return ForwardSteps();
  }
  if (fPendingKey) ForwardSteps();
  return fSender(message, wParam, lParam);
}

std::intptr_t TStepCoalescer::ForwardSteps() {
  const std::intptr_t steps = std::exchange(fPendingSteps, 0);
  fPendingKey = false;
  fLastForward = fClock();
  return fSender(WM_REGSCAN, SCAN_KEY, steps);
}

}  // namespace kelvara
