#include "autoclean/FullScreenRule.h"

namespace kelvara {

bool IsDesktopWindowClass(const std::wstring& className) { return className == L"Progman" || className == L"WorkerW"; }

bool IsFullScreenActive(const std::array<TCornerWindow, 4>& corners) {
  for (const TCornerWindow& corner : corners) {
    if (corner.window == 0 || corner.desktopOrShell || corner.window != corners[0].window) return false;
  }
  return true;
}

}  // namespace kelvara
