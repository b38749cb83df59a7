// Sizes of the window layer taken from the window's font and resolution
// instead of fixed pixels: dialog units of the font (a quarter of its
// average character width, an eighth of its height) and the window's DPI,
// so the layout holds with another language's font or a larger scale.
#pragma once

#include <windows.h>

#include <string>

namespace kelvara::ui::win32 {

class TLayout {
 public:
  // Measures `font` on `window`'s screen.
  TLayout(HWND window, HFONT font);

  [[nodiscard]] int Dpi() const noexcept { return fDpi; }
  // Horizontal and vertical dialog units in pixels.
  [[nodiscard]] int X(int dialogUnits) const noexcept { return ::MulDiv(dialogUnits, fAverageWidth, 4); }
  [[nodiscard]] int Y(int dialogUnits) const noexcept { return ::MulDiv(dialogUnits, fHeight, 8); }
  // Pixels designed at 96 DPI, scaled to the window's resolution.
  [[nodiscard]] int Scale(int pixels) const noexcept { return ::MulDiv(pixels, fDpi, 96); }
  // The height of one line of the font.
  [[nodiscard]] int LineHeight() const noexcept { return fHeight; }
  // A push button's height and the width that holds `caption` with margins.
  [[nodiscard]] int ButtonHeight() const noexcept { return Y(14); }
  [[nodiscard]] int ButtonWidth(const std::wstring& caption) const;
  // The width of `text` in the font.
  [[nodiscard]] int TextWidth(const std::wstring& text) const;

 private:
  HWND fWindow;
  HFONT fFont;
  int fDpi = 96;
  int fAverageWidth = 6;
  int fHeight = 13;
};

// The resolution of a window's screen (96 when the system cannot say).
int WindowDpi(HWND window);

}  // namespace kelvara::ui::win32
