// The per-key progress step of the scanner, forwarded to the window thread
// at most once per interval. A notification that crosses threads costs a
// few hundred microseconds under Wine, so one message per key would slow a
// scan down by far more than the scan itself costs; the window only needs
// the current key and the number of steps since the last message.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "scanner/uDefines.h"

namespace kelvara {

// Wraps a sender (the window's synchronous hand-over). SCAN_KEY messages
// are counted and forwarded with the number of steps as lParam when the
// interval has passed since the last forwarded one; every other message
// first forwards the steps still pending, so the window has the full count
// before it sees SCAN_FINISHED. Used by one worker thread at a time.
class TStepCoalescer final : public TMessageTarget {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Sender = std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t)>;

  static constexpr std::chrono::milliseconds kInterval{20};

  TStepCoalescer(
      Sender sender, Clock clock = [] { return std::chrono::steady_clock::now(); });

  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  std::intptr_t ForwardSteps();

  Sender fSender;
  Clock fClock;
  std::chrono::steady_clock::time_point fLastForward{};
  std::intptr_t fPendingSteps = 0;
  bool fPendingKey = false;  // a key changed since the last forwarded step message
};

}  // namespace kelvara
