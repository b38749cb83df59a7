// The bridge between an engine's worker thread and a window: each
// notification is handed to the window's thread with SendMessageW, so the
// worker waits while the window handles it (and may read the engine's
// current-item fields meanwhile). The per-key progress step is coalesced
// to at most one message per 20 ms carrying the number of steps.
//
// A window that receives the engine messages (WM_REGSCAN, WM_REGCLEAN, ...)
// passes them on to its state class, which is the receiver on the window
// thread. The bridge must outlive every worker that holds it.
#pragma once

#include <windows.h>

#include <functional>

#include "shell/StepCoalescer.h"

namespace kelvara::ui::win32 {

class TWindowMessageTarget final : public TMessageTarget {
 public:
  explicit TWindowMessageTarget(HWND window);

  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  TStepCoalescer fCoalescer;
};

// Posts each notification to a window instead: the worker never waits for
// the window thread (one that sits in a modal loop, or that may close
// meanwhile). For notifications whose parameters carry values, not
// pointers to the worker's state.
class TPostMessageTarget final : public TMessageTarget {
 public:
  explicit TPostMessageTarget(HWND window) : fWindow(window) {}
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    ::PostMessageW(fWindow, message, wParam, lParam);
    return 0;
  }

 private:
  HWND fWindow;
};

// The window side of a function another thread sends to a window's thread
// and waits for: the message's lParam points to the function, which runs.
void RunSentCall(LPARAM lParam);

}  // namespace kelvara::ui::win32
