/*
 * Builds the four animation frames once, at construction. Each frame is a colour bitmap holding
 * the icon drawn over black, with a filled dot in one corner, paired with an all-zero monochrome
 * mask. The two are combined into an icon that fFrames owns. If a frame's device context or either
 * bitmap cannot be made, that frame is skipped and its slot stays empty.
 */
#include "ui/win32/TrayAnimation.h"

namespace kelvara::ui::win32 {

TTrayAnimation::TTrayAnimation(HICON icon) {
  const int size = ::GetSystemMetrics(SM_CXSMICON);
  // For a 16-pixel small icon, dot is 5. The corners then lie at 0 and 11 on each axis, going
  // clockwise from the top left.
  const int dot = size / 3;
  const POINT corners[kFrameCount] = {{0, 0}, {size - dot, 0}, {size - dot, size - dot}, {0, size - dot}};
  const WindowDc screen(nullptr);
  for (int i = 0; i < kFrameCount; ++i) {
    const MemoryDcHandle dc(::CreateCompatibleDC(screen.get()));
    const BitmapHandle color(::CreateCompatibleBitmap(screen.get(), size, size));
    const BitmapHandle mask(::CreateBitmap(size, size, 1, 1, nullptr));
    // A skipped frame leaves a null icon, which Frame returns for its steps.
    if (!dc || !color || !mask) continue;
    {
      const SelectedObject selected(dc.get(), color.get());
      const RECT all{0, 0, size, size};
      ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      ::DrawIconEx(dc.get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
      // The brush and pen are selected only inside this block, so they are put back before the
      // bitmap is deselected and freed.
      const BrushHandle green(::CreateSolidBrush(RGB(20, 183, 4)));
      const SelectedObject brush(dc.get(), green.get());
      const SelectedObject pen(dc.get(), ::GetStockObject(NULL_PEN));
      ::Ellipse(dc.get(), corners[i].x, corners[i].y, corners[i].x + dot + 1, corners[i].y + dot + 1);
    }
    {
      // Opaque everywhere: the mask is all zero bits.
      const SelectedObject selected(dc.get(), mask.get());
      const RECT all{0, 0, size, size};
      ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color.get();
    info.hbmMask = mask.get();
    // CreateIconIndirect copies the bitmaps, so the colour and mask handles can be released at the
    // end of each pass.
    fFrames[static_cast<std::size_t>(i)].reset(::CreateIconIndirect(&info));
  }
}

}  // namespace kelvara::ui::win32
