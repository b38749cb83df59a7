#include "ui/win32/SelectColorDialog.h"

#include <algorithm>
#include <cmath>

#include "config/LangLookup.h"
#include "ui/win32/Layout.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kSelectColorClass[] = L"TFrmSelectColor";

// Hue, saturation and lightness (each 0..1) as 0x00RRGGBB.
std::uint32_t FromHsl(double h, double s, double l) {
  const auto channel = [&](double n) {
    const double k = std::fmod(n + h * 12, 12);
    const double a = s * std::min(l, 1 - l);
    return static_cast<std::uint32_t>(std::lround(255 * (l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})))));
  };
  return (channel(0) << 16) | (channel(8) << 8) | channel(4);
}

}  // namespace

TWin32SelectColorDialog::TWin32SelectColorDialog(TFontCache& fonts, std::function<void(TColor)> apply)
    : fFonts(fonts), fApply(std::move(apply)) {}

void TWin32SelectColorDialog::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kSelectColorClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kSelectColorClass, LangLookup(L"skin", L"SkinColor", L"Select Skin Color"),
                 WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, CW_USEDEFAULT, CW_USEDEFAULT, 300, 200,
                 owner);
  const TLayout layout(Handle(), fFonts.Get(TLanguageFont{}, WindowDpi(Handle())));
  fMargin = layout.Scale(8);
  MakePicture(layout.Scale(360), layout.Scale(180));
  RECT frame{0, 0, fWidth + 2 * fMargin, fHeight + 2 * fMargin};
  ::AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
  RECT around{};
  if (owner == nullptr || !::GetWindowRect(owner, &around)) ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  ::SetWindowPos(Handle(), nullptr, around.left + (around.right - around.left - w) / 2,
                 around.top + (around.bottom - around.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32SelectColorDialog::MakePicture(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  fPicture.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!fPicture || bits == nullptr) return;
  fPixels = static_cast<std::uint32_t*>(bits);
  fWidth = width;
  fHeight = height;
  // Hue from left to right, from light at the top to dark at the bottom.
  for (int y = 0; y < height; ++y) {
    const double lightness = 0.85 - 0.7 * y / std::max(1, height - 1);
    for (int x = 0; x < width; ++x) {
      fPixels[y * width + x] = FromHsl(static_cast<double>(x) / width, 0.7, lightness);
    }
  }
}

void TWin32SelectColorDialog::PickAt(int x, int y) {
  const int px = x - fMargin;
  const int py = y - fMargin;
  if (fPixels == nullptr || px < 0 || py < 0 || px >= fWidth || py >= fHeight) return;
  const std::uint32_t rgb = fPixels[py * fWidth + px];
  // The skin takes Windows colour values, 0x00BBGGRR.
  fApply(static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)));
}

LRESULT TWin32SelectColorDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = ::BeginPaint(Handle(), &paint);
      if (fPicture) {
        const HDC memory = ::CreateCompatibleDC(dc);
        {
          const SelectedObject selected(memory, fPicture.get());
          ::BitBlt(dc, fMargin, fMargin, fWidth, fHeight, memory, 0, 0, SRCCOPY);
        }
        ::DeleteDC(memory);
      }
      ::EndPaint(Handle(), &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      ::SetCapture(Handle());
      PickAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) PickAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      ::ReleaseCapture();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) EndModal(IDOK);
      return 0;
    default:
      return TModalDialog::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
