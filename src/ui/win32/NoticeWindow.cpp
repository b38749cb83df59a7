/*
 * Runs the notice as a layered, top-most popup that has its own message loop. ShowModal places it
 * at the bottom right of the work area, gives the error counts to the TFrmNotice state and pumps
 * messages until Close sets fClosed. The state object drives the notice through the view
 * callbacks: it measures text, asks for a repaint, sets the cursor, starts a drag, opens an
 * address and sets or stops the close timer. HandleMessage passes timer and mouse input back to
 * the state. DrawPicture paints from the rectangles and texts the state holds. Paint pushes the
 * result to the screen.
 */
#include "ui/win32/NoticeWindow.h"

#include <windowsx.h>

#include "sysutil/ShellActions.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kNoticeClass[] = L"TFrmNotice";
constexpr UINT_PTR kCloseTimer = 1;
constexpr COLORREF kBackground = RGB(250, 250, 250);
constexpr COLORREF kBand = RGB(20, 183, 4);
constexpr COLORREF kFrame = RGB(160, 160, 160);

FontHandle TahomaEightPoints(int weight) {
  const WindowDc screen(nullptr);
  // A negative height asks for a character height rather than a cell height. MulDiv rounds, so at
  // 96 dpi 8*96/72 = 10.67 becomes 11, and the height is -11.
  const int height = -::MulDiv(8, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
  return FontHandle(::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma"));
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  const BrushHandle brush(::CreateSolidBrush(color));
  ::FillRect(dc, &rect, brush.get());
}

RECT ToRect(const TNoticeRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The close button's three images: a cross on nothing, on light grey, on
// dark grey.
void DrawCloseButton(HDC dc, const RECT& r, int image) {
  // Image 0 draws the cross on the notice's own background. Image 1 uses light grey and image 2
  // uses dark grey. Only image 2 draws the cross in white.
  if (image > 0) Fill(dc, r, image == 1 ? RGB(220, 220, 220) : RGB(150, 150, 150));
  const PenHandle pen(::CreatePen(PS_SOLID, 2, image == 2 ? RGB(255, 255, 255) : RGB(90, 90, 90)));
  const SelectedObject selected(dc, pen.get());
  ::MoveToEx(dc, r.left + 4, r.top + 4, nullptr);
  ::LineTo(dc, r.right - 4, r.bottom - 4);
  ::MoveToEx(dc, r.right - 5, r.top + 4, nullptr);
  ::LineTo(dc, r.left + 3, r.bottom - 4);
}

// A small square icon with a letter: the share and like pictures.
void DrawLinkIcon(HDC dc, const RECT& r, COLORREF color, const wchar_t* letter, HFONT font) {
  Fill(dc, r, color);
  const SelectedObject selected(dc, font);
  ::SetTextColor(dc, RGB(255, 255, 255));
  RECT text = r;
  ::DrawTextW(dc, letter, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

TWin32NoticeWindow::TWin32NoticeWindow()
    : fState(*this), fFont(TahomaEightPoints(FW_NORMAL)), fBoldFont(TahomaEightPoints(FW_BOLD)) {}

void TWin32NoticeWindow::ShowModal(std::int64_t totalErrors, std::int32_t cleanErrors) {
  RegisterWindowClass(kNoticeClass, nullptr, nullptr);
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // There is no owner, and the notice sits flush with the work area's bottom-right corner. A
  // layered window shows nothing until UpdateLayeredWindow is called, so its first picture comes
  // from Paint.
  CreateWindowOf(kNoticeClass, L"Kelvara", WS_POPUP, WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                 work.right - kNoticeWidth, work.bottom - kNoticeHeight, kNoticeWidth, kNoticeHeight, nullptr);
  // The counts are stored on the state before FormShow runs and before the window becomes visible.
  fState.TotalErrors = totalErrors;
  fState.CleanErrors = cleanErrors;
  fState.FormShow();
  ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  MSG message{};
  while (!fClosed) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT, which this loop consumes. The quit is posted again so the
    // outer loop also ends. A result of -1 is an error and only leaves this loop.
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // Close only hides the window, so the window is destroyed here once the loop has ended.
  if (Handle() != nullptr) ::DestroyWindow(Handle());
}

// Text is measured with the same fonts DrawPicture uses, on a screen DC. This matches the
// screen-compatible memory DC that Paint draws into.
int TWin32NoticeWindow::TextWidth(const std::wstring& text, bool bold) {
  const WindowDc screen(nullptr);
  const SelectedObject selected(screen.get(), bold ? fBoldFont.get() : fFont.get());
  SIZE size{};
  ::GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void TWin32NoticeWindow::DrawPicture(HDC dc) {
  const RECT all{0, 0, kNoticeWidth, kNoticeHeight};
  // The whole rectangle is filled with the frame colour and then refilled inset by one pixel. This
  // leaves a one-pixel border. The grey band then covers rows 1 to 23.
  Fill(dc, all, kFrame);
  const RECT inside{1, 1, kNoticeWidth - 1, kNoticeHeight - 1};
  Fill(dc, inside, kBackground);
  Fill(dc, RECT{1, 1, kNoticeWidth - 1, 24}, RGB(236, 236, 236));
  // The check mark of a finished clean, left of the texts.
  const BrushHandle green(::CreateSolidBrush(kBand));
  {
    const SelectedObject brush(dc, green.get());
    // The null pen drops the outline, so the 32-pixel circle is solid green.
    const SelectedObject pen(dc, ::GetStockObject(NULL_PEN));
    ::Ellipse(dc, 14, 52, 46, 84);
  }
  {
    const PenHandle white(::CreatePen(PS_SOLID, 3, RGB(255, 255, 255)));
    const SelectedObject pen(dc, white.get());
    ::MoveToEx(dc, 21, 68, nullptr);
    ::LineTo(dc, 28, 75);
    ::LineTo(dc, 39, 60);
  }
  ::SetBkMode(dc, TRANSPARENT);
  DrawLinkIcon(dc, ToRect(fState.TWRect), RGB(29, 161, 242), L"t", fBoldFont.get());
  DrawLinkIcon(dc, ToRect(fState.FaREct), RGB(59, 89, 152), L"f", fBoldFont.get());
  // Each text is clipped to its own rectangle, and DT_END_ELLIPSIS ends over-long text with an
  // ellipsis.
  for (const TNoticeText& text : fState.Texts()) {
    const SelectedObject font(dc, text.bold ? fBoldFont.get() : fFont.get());
    ::SetTextColor(dc, static_cast<COLORREF>(text.color));
    RECT r = ToRect(text.rect);
    ::DrawTextW(dc, text.text.c_str(), static_cast<int>(text.text.size()), &r,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  DrawCloseButton(dc, ToRect(fState.BtnRect), fState.CloseImage());
}

void TWin32NoticeWindow::Paint() {
  if (Handle() == nullptr) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kNoticeWidth;
  // A negative height gives top-down rows, so pixel[0] is the top-left pixel and the index runs
  // row by row.
  info.bmiHeader.biHeight = -kNoticeHeight;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const WindowDc screen(nullptr);
  const MemoryDcHandle memory(::CreateCompatibleDC(screen.get()));
  void* bits = nullptr;
  const BitmapHandle bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // If the DC or the bitmap cannot be created, the window keeps its last picture.
  if (!memory || !bitmap || bits == nullptr) return;
  {
    const SelectedObject selected(memory.get(), bitmap.get());
    DrawPicture(memory.get());
    ::GdiFlush();
    // Opaque everywhere: alpha 255 with the colours as drawn is the
    // premultiplied form, and it undoes the alpha GDI text cleared.
    auto* pixel = static_cast<std::uint32_t*>(bits);
    // OR-ing sets only the alpha byte and leaves the colour bytes as they are.
    for (int i = 0; i < kNoticeWidth * kNoticeHeight; ++i) pixel[i] |= 0xFF000000u;
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    // The current window position is reused, so a notice the user has dragged stays where it was
    // put.
    POINT position{window.left, window.top};
    SIZE size{kNoticeWidth, kNoticeHeight};
    POINT origin{0, 0};
    // The constant alpha is 255 and AC_SRC_ALPHA is set, so each pixel's own alpha decides its
    // opacity.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(Handle(), screen.get(), &position, &size, memory.get(), &origin, 0, &blend, ULW_ALPHA);
  }
}

void TWin32NoticeWindow::SetHandCursor(bool hand) {
  // The choice is kept so that WM_SETCURSOR can set the same cursor again each time the pointer
  // moves over the client area.
  fHand = hand;
  ::SetCursor(::LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

// The capture taken on button-down is released first. WM_NCLBUTTONDOWN with HTCAPTION then makes
// the system run its own move loop, as if the caption had been grabbed.
void TWin32NoticeWindow::BeginDrag() {
  ::ReleaseCapture();
  ::SendMessageW(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void TWin32NoticeWindow::OpenAddress(const std::wstring& address) { OpenURL(address); }

// Calling SetTimer again with the same id replaces the earlier interval.
void TWin32NoticeWindow::StartTimer(unsigned milliseconds) { ::SetTimer(Handle(), kCloseTimer, milliseconds, nullptr); }

void TWin32NoticeWindow::Close() {
  // The flag ends ShowModal's loop once the message being dispatched returns.
  fClosed = true;
  ::KillTimer(Handle(), kCloseTimer);
  ::ShowWindow(Handle(), SW_HIDE);
}

LRESULT TWin32NoticeWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kCloseTimer) fState.tmr1Timer();
      return 0;
    case WM_MOUSEMOVE:
      // GET_X_LPARAM keeps the sign. While the mouse is captured, the pointer can be left of or
      // above the window and give negative coordinates.
      fState.FormMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      ::SetCapture(Handle());
      fState.FormMouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      if (::GetCapture() == Handle()) ::ReleaseCapture();
      fState.FormMouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(::LoadCursorW(nullptr, fHand ? IDC_HAND : IDC_ARROW));
        // Returning TRUE stops default processing from resetting the cursor over the client area.
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // WM_CLOSE only hides the window here, so it is never destroyed while ShowModal's loop still
      // uses it.
      Close();
      return 0;
    default:
      break;
  }
  return TWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
