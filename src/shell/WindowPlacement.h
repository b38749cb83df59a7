// Where the main window opens: the stored placement, kept on a screen.
#pragma once

#include <vector>

namespace kelvara {

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  [[nodiscard]] int Width() const { return Right - Left; }
  [[nodiscard]] int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// The least part of the window that must be on a screen to be grabbed.
inline constexpr int kMinVisibleWidth = 100;
inline constexpr int kMinVisibleHeight = 50;

// `window` unchanged when at least 100 x 50 pixels of it lie on one of the
// work areas; else moved (keeping its size, shrunk to fit when larger) onto
// the work area nearest to it. Without work areas it is unchanged.
TRect KeepOnScreen(const TRect& window, const std::vector<TRect>& workAreas);

}  // namespace kelvara
