// The frames of the tray icon's animation while the automatic run scans
// and cleans: the program's icon with a green dot that walks round its
// four corners.
#pragma once

#include <windows.h>

#include <array>

#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {

class TTrayAnimation {
 public:
  static constexpr int kFrameCount = 4;
  // Draws the frames over `icon` at the small-icon size.
  explicit TTrayAnimation(HICON icon);

  // The frame of step `step` (any count; it wraps round).
  [[nodiscard]] HICON Frame(int step) const { return fFrames[static_cast<std::size_t>(step % kFrameCount)].get(); }

 private:
  std::array<IconHandle, kFrameCount> fFrames;
};

}  // namespace kelvara::ui::win32
