/*
 * Decides whether a stored window rectangle is still reachable. It is kept when some work area
 * shows at least kMinVisibleWidth by kMinVisibleHeight of it. Otherwise it is moved onto the work
 * area with the smallest gap to it, and shrunk where it is larger than that area.
 */
#include "shell/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace kelvara {
namespace {

// These are the overlap extents. A negative value means the rectangles miss each other on that
// axis, which fails the test.
bool ShowsEnough(const TRect& window, const TRect& area) {
  const int width = std::min(window.Right, area.Right) - std::max(window.Left, area.Left);
  const int height = std::min(window.Bottom, area.Bottom) - std::max(window.Top, area.Top);
  return width >= kMinVisibleWidth && height >= kMinVisibleHeight;
}

// The distance between the rectangles, 0 when they overlap.
long long Distance(const TRect& a, const TRect& b) {
  // This is the squared gap, which is enough for picking the nearest area. Each axis takes the gap
  // on whichever side it lies, and 0 when the rectangles overlap on that axis.
  const long long dx = std::max({0, b.Left - a.Right, a.Left - b.Right});
  const long long dy = std::max({0, b.Top - a.Bottom, a.Top - b.Bottom});
  return dx * dx + dy * dy;
}

}  // namespace

TRect KeepOnScreen(const TRect& window, const std::vector<TRect>& workAreas) {
  if (workAreas.empty()) return window;
  for (const auto& area : workAreas) {
    if (ShowsEnough(window, area)) return window;
  }
  const TRect* nearest = &workAreas.front();
  long long best = std::numeric_limits<long long>::max();
  for (const auto& area : workAreas) {
    const long long d = Distance(window, area);
    if (d < best) {
      best = d;
      nearest = &area;
    }
  }
  const int width = std::min(window.Width(), nearest->Width());
  const int height = std::min(window.Height(), nearest->Height());
  // The width never exceeds the area's, so the clamp bounds stay ordered. Example: window
  // 2000..2800 and area 0..1920 give width 800 and left clamp(2000, 0, 1120) = 1120.
  const int left = std::clamp(window.Left, nearest->Left, nearest->Right - width);
  const int top = std::clamp(window.Top, nearest->Top, nearest->Bottom - height);
  return {left, top, left + width, top + height};
}

}  // namespace kelvara
