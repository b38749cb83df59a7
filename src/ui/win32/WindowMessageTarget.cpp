/*
 * Hands each engine notification to the window through a TStepCoalescer whose final step is a
 * SendMessageW to the window captured at construction. The worker thread waits for the window
 * thread to handle each message. RunSentCall is the window-thread side for functions sent the same
 * way.
 */
#include "ui/win32/WindowMessageTarget.h"

namespace kelvara::ui::win32 {

TWindowMessageTarget::TWindowMessageTarget(HWND window)
    : fCoalescer([window](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        return static_cast<std::intptr_t>(::SendMessageW(window, message, wParam, lParam));
      }) {}

std::intptr_t TWindowMessageTarget::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return fCoalescer.Send(message, wParam, lParam);
}

// lParam must point to a std::function<void()> that stays alive until this returns. A sender that
// waits in SendMessageW keeps it alive.
void RunSentCall(LPARAM lParam) { (*reinterpret_cast<const std::function<void()>*>(lParam))(); }

}  // namespace kelvara::ui::win32
