// Whether a full-screen program covers the screen, from the top-level
// windows under the four corners of the primary screen. The desktop and
// the shell's windows (the desktop window, the shell window, "Progman" and
// "WorkerW") count as no window: with an auto-hidden task bar, and under
// Wine, they are under every corner of an empty screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kelvara {

// The top-level window under one corner; 0 for none.
struct TCornerWindow {
  std::uintptr_t window = 0;
  bool desktopOrShell = false;
};

// A window class of the desktop or the shell.
bool IsDesktopWindowClass(const std::wstring& className);
// True when all four corners have the same window that is neither the
// desktop nor the shell.
bool IsFullScreenActive(const std::array<TCornerWindow, 4>& corners);

}  // namespace kelvara
