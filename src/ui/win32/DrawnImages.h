// Image lists whose images the program draws itself (check boxes, tree
// glyphs, status marks, category icons): each image is drawn into one
// strip bitmap, magenta being transparent, and added in one go.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {

inline constexpr COLORREF kTransparentColour = RGB(255, 0, 255);

// Draws `count` images of `size` pixels side by side with
// draw(dc, cell, index) and adds them to `list`.
template <typename Draw>
void AddDrawnImages(HIMAGELIST list, int size, int count, Draw draw) {
  const WindowDc screen(nullptr);
  const MemoryDcHandle memory(::CreateCompatibleDC(screen.get()));
  const HDC dc = memory.get();
  BitmapHandle bitmap(::CreateCompatibleBitmap(screen.get(), size * count, size));
  {
    const SelectedObject selected(dc, bitmap.get());
    const BrushHandle background(::CreateSolidBrush(kTransparentColour));
    const RECT all{0, 0, size * count, size};
    ::FillRect(dc, &all, background.get());
    for (int i = 0; i < count; ++i) draw(dc, RECT{i * size, 0, (i + 1) * size, size}, i);
  }
  ImageList_AddMasked(list, bitmap.get(), kTransparentColour);
}

}  // namespace kelvara::ui::win32
