/*
 * Converts dialog units and 96-DPI pixels into pixels for one font on one window. The constructor
 * measures the font's height and average letter width once, and TextWidth measures text again on
 * each call. WindowDpi supplies the resolution, falling back to the screen's LOGPIXELSY and then
 * to 96.
 */
#include "ui/win32/Layout.h"

#include <algorithm>

#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {

int WindowDpi(HWND window) {
  // GetDpiForWindow gives 0 for a handle it cannot use, which leads to the screen fallback.
  const UINT dpi = window != nullptr ? ::GetDpiForWindow(window) : 0;
  if (dpi != 0) return static_cast<int>(dpi);
  const WindowDc dc(nullptr);
  const int screen = ::GetDeviceCaps(dc.get(), LOGPIXELSY);
  return screen > 0 ? screen : 96;
}

TLayout::TLayout(HWND window, HFONT font) : fWindow(window), fFont(font), fDpi(WindowDpi(window)) {
  const WindowDc dc(window);
  const SelectedObject selected(dc.get(), font);
  TEXTMETRICW metrics{};
  if (::GetTextMetricsW(dc.get(), &metrics)) fHeight = metrics.tmHeight;
  // The average width of the Latin letters, as the dialog manager takes it.
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  // size.cx / 26 is twice the average letter width, and the halving rounds to the nearest pixel: a
  // width of 312 gives 12, then (12 + 1) / 2 = 6.
  if (::GetTextExtentPoint32W(dc.get(), kLetters, 52, &size))
    fAverageWidth = std::max(1, static_cast<int>((size.cx / 26 + 1) / 2));
}

int TLayout::TextWidth(const std::wstring& text) const {
  const WindowDc dc(fWindow);
  const SelectedObject selected(dc.get(), fFont);
  SIZE size{};
  ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// At least 50 horizontal units, otherwise the caption plus 12 units of margin; with an average
// width of 6, X(50) is 75 pixels.
int TLayout::ButtonWidth(const std::wstring& caption) const { return std::max(X(50), TextWidth(caption) + X(12)); }

}  // namespace kelvara::ui::win32
