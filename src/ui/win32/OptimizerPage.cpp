/*
 * Shows the tune-up page's state, which is held in fState (a TFrmOptimizer), in a hidden child
 * window that fills its parent. The constructor creates the five controls, the owner-drawn status
 * static and the list. It subclasses the parent so the page follows the parent's size. Only then
 * does it run fState.FormShow and the first layout, because the view callbacks FillTree and
 * RowsChecked use fList. fState drives the screen through the TOptimizerView methods. User input
 * returns through HandleMessage: button clicks go via OnCommand to fState's click handlers, and
 * owner-draw messages go to the list and the status line.
 */
#include "ui/win32/OptimizerPage.h"

#include <commctrl.h>

#include <algorithm>

#include "config/LanguageSettings.h"
#include "tuneup/uSSDDectect.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"
#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {
namespace {

COLORREF ToColorRef(TColor color) { return static_cast<COLORREF>(color & 0x00FFFFFFu); }

constexpr wchar_t kPageClass[] = L"TFrmOptimizer";
// The five controls get ids 500 to 504 in TOptControl order, and OnCommand subtracts 500 to get
// back to the control. The status line (520) and the list (521) lie outside that range.
constexpr int kFirstControlId = 500;
constexpr int kStatusId = 520;
constexpr int kListId = 521;
constexpr UINT_PTR kSubclassId = 3;

// Draws `text` at `x` in `color`; returns the x after it.
int DrawPart(HDC dc, const std::wstring& text, int x, const RECT& line, COLORREF color) {
  RECT measured{x, line.top, line.right, line.bottom};
  ::DrawTextW(dc, text.c_str(), -1, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  RECT target{x, line.top, line.right, line.bottom};
  ::SetTextColor(dc, color);
  ::DrawTextW(dc, text.c_str(), -1, &target, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  return measured.right;
}

// The header's state: a green badge with a tick when everything is
// optimized, a blue one with an "i" otherwise.
void DrawState(HDC dc, const RECT& badge, bool complete) {
  const BrushHandle fill(::CreateSolidBrush(complete ? RGB(49, 109, 30) : RGB(0, 102, 204)));
  const HGDIOBJ oldBrush = ::SelectObject(dc, fill.get());
  const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  ::Ellipse(dc, badge.left, badge.top, badge.right, badge.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  const int w = badge.right - badge.left;
  // The pen width grows with the badge. A 22-pixel badge gets max(2, 22/8) = 2, and a 44-pixel
  // badge gets 5.
  const PenHandle white(::CreatePen(PS_SOLID, std::max(2, w / 8), RGB(255, 255, 255)));
  ::SelectObject(dc, white.get());
  if (complete) {
    // For a 22-pixel badge the tick runs through (5,11), (9,15) and (16,6). The "i" is a stroke
    // from y=9 to y=16 and a short dot from y=5 to y=6.
    const POINT tick[] = {{badge.left + w / 4, badge.top + w / 2},
                          {badge.left + w * 7 / 16, badge.top + w * 11 / 16},
                          {badge.left + w * 3 / 4, badge.top + w * 5 / 16}};
    ::Polyline(dc, tick, 3);
  } else {
    ::MoveToEx(dc, badge.left + w / 2, badge.top + w * 7 / 16, nullptr);
    ::LineTo(dc, badge.left + w / 2, badge.top + w * 3 / 4);
    ::MoveToEx(dc, badge.left + w / 2, badge.top + w / 4, nullptr);
    ::LineTo(dc, badge.left + w / 2, badge.top + w / 4 + 1);
  }
  ::SelectObject(dc, oldPen);
}

}  // namespace

TWin32OptimizerPage::TWin32OptimizerPage(HWND parent, TFontCache& fonts, TConfig& config)
    : fFonts(fonts), fParent(parent), fState(*this, config.DataPath, [] { return IsSSDPresent(); }) {
  RegisterWindowClass(kPageClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  RECT client{};
  ::GetClientRect(parent, &client);
  // Without WS_VISIBLE the page stays hidden until ShowPage. WS_CLIPCHILDREN keeps the page's
  // background from painting over its controls. WS_EX_CONTROLPARENT lets dialog-style tabbing
  // reach into the controls.
  CreateWindowOf(kPageClass, L"", WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 0, 0, client.right, client.bottom,
                 parent);
  CreateControls();
  ::SetWindowSubclass(parent, &TWin32OptimizerPage::ParentSized, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  fState.FormShow();
  LayoutControls();
}

TWin32OptimizerPage::~TWin32OptimizerPage() {
  // The parent may already have been destroyed, and its subclass with it.
  if (::IsWindow(fParent)) ::RemoveWindowSubclass(fParent, &TWin32OptimizerPage::ParentSized, kSubclassId);
}

LRESULT CALLBACK TWin32OptimizerPage::ParentSized(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR data) {
  if (message == WM_SIZE) {
    auto* page = reinterpret_cast<TWin32OptimizerPage*>(data);
    // The page is sized to the parent's new client area (width in LOWORD, height in HIWORD). The
    // message then continues to the parent's own handling.
    if (page->Handle() != nullptr) PlaceControl(page->Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam));
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

void TWin32OptimizerPage::CreateControls() {
  const HWND window = Handle();
  // The normal font is fetched first because every control is created with it. ApplyFonts then
  // fetches the bold and large fonts.
  fFont = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  for (std::size_t i = 0; i < fControls.size(); ++i) {
    const int id = kFirstControlId + static_cast<int>(i);
    // Only the hint is a label. The other four are buttons, and all of them start with no text
    // until SetControlText fills it.
    fControls[i] = static_cast<TOptControl>(i) == TOptControl::Hint ? CreateLabel(window, L"", id, fFont)
                                                                    : CreateButton(window, L"", id, fFont);
  }
  fStatus = CreateControl(window, L"STATIC", L"", SS_OWNERDRAW | SS_NOPREFIX, kStatusId, fFont);
  fList = std::make_unique<TOptimizerList>(window, kListId, fState);
  ApplyFonts();
}

void TWin32OptimizerPage::ApplyFonts() {
  const TLanguageFont font = CurrentLanguageFont();
  // All three fonts are taken at the page window's DPI. The status line uses the large font, and
  // the list gets both the normal and the bold font.
  const int dpi = WindowDpi(Handle());
  fFont = fFonts.Get(font, dpi);
  fBold = fFonts.Get(font, dpi, FW_BOLD);
  fLarge = fFonts.Get(font, dpi, FW_NORMAL, 3);
  for (HWND control : fControls) SetFont(control, fFont);
  SetFont(fStatus, fLarge);
  fList->SetFonts(fFont, fBold);
}

void TWin32OptimizerPage::LayoutControls() {
  if (Handle() == nullptr) return;
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const TLayout layout(Handle(), fFont);
  const TLayout large(Handle(), fLarge);
  const int margin = layout.X(8);
  const int gap = layout.X(4);
  const int width = client.right - 2 * margin;
  const int buttonHeight = layout.ButtonHeight();
  int y = margin;
  // Layout runs from both edges. The status line goes at the top and the buttons along the bottom.
  // The hint sits one line above the buttons, and the list takes the space between. For example,
  // with a 400-pixel client, margin 8, button height 23, Y(4)=4 and a 13-pixel line, the buttons
  // start at 369 and the hint at 352.
  const int statusHeight = large.LineHeight() + layout.Y(8);
  PlaceControl(fStatus, margin, y, width, statusHeight);
  y += statusHeight + layout.Y(3);
  const int buttonsTop = client.bottom - margin - buttonHeight;
  const int hintTop = buttonsTop - layout.Y(4) - layout.LineHeight();
  PlaceControl(fList->Handle(), margin, y, width, hintTop - layout.Y(3) - y);
  PlaceControl(ControlWindow(TOptControl::Hint), margin, hintTop, width, layout.LineHeight());
  int x = margin;
  // Select-all and select-none are placed left to right, each sized to its own text.
  for (const TOptControl c : {TOptControl::SelectAll, TOptControl::SelectNone}) {
    const int w = layout.ButtonWidth(WindowText(ControlWindow(c)));
    PlaceControl(ControlWindow(c), x, buttonsTop, w, buttonHeight);
    x += w + gap;
  }
  int right = client.right - margin;
  // The right edge is moved leftward, so the system-default button ends up at the far right with
  // Optimize to its left.
  for (const TOptControl c : {TOptControl::SystemDefault, TOptControl::Optimize}) {
    const int w = layout.ButtonWidth(WindowText(ControlWindow(c)));
    right -= w;
    PlaceControl(ControlWindow(c), right, buttonsTop, w, buttonHeight);
    right -= gap;
  }
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TWin32OptimizerPage::DrawStatusLine(const DRAWITEMSTRUCT& item) const {
  const HDC dc = item.hDC;
  RECT rect = item.rcItem;
  ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
  const TLayout layout(fStatus, fLarge);
  const int badge = layout.Scale(22);
  const int middle = (rect.top + rect.bottom) / 2;
  // The badge is 22 scaled pixels, vertically centred at the left edge of the line.
  DrawState(dc, RECT{rect.left, middle - badge / 2, rect.left + badge, middle - badge / 2 + badge}, fLine.AllOptimized);
  ::SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ oldFont = ::SelectObject(dc, fLarge);
  int x = rect.left + badge + layout.Scale(8);
  // When everything is optimized, only the first part is drawn, in green. Otherwise the count is
  // drawn in red between the two grey parts.
  if (fLine.AllOptimized) {
    DrawPart(dc, fLine.Before, x, rect, ToColorRef(kOptGreen));
  } else {
    x = DrawPart(dc, fLine.Before, x, rect, ToColorRef(kOptDarkGrey));
    x = DrawPart(dc, fLine.Count, x, rect, ToColorRef(kOptCountRed));
    DrawPart(dc, fLine.After, x, rect, ToColorRef(kOptDarkGrey));
  }
  ::SelectObject(dc, oldFont);
}

// --- TMainPage ------------------------------------------------------------

void TWin32OptimizerPage::ShowPage(bool visible) {
  if (visible) {
    RECT client{};
    ::GetClientRect(fParent, &client);
    // The page is sized to the parent and laid out before it becomes visible, so its first paint
    // shows the controls in place.
    PlaceControl(Handle(), 0, 0, client.right, client.bottom);
    LayoutControls();
  }
  ::ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

void TWin32OptimizerPage::LangChange() {
  // Fonts come first, then fState's language change (whose SetControlText calls may each lay the
  // page out again), and a final layout covers any text that did not change.
  ApplyFonts();
  fState.LangChange();
  LayoutControls();
}

void TWin32OptimizerPage::SaveAllChanges() { fState.SaveAllChanges(); }

// --- TOptimizerView -------------------------------------------------------

void TWin32OptimizerPage::FillTree(const std::vector<TOptTreeRow>&) { fList->Refresh(); }

// The whole list is rebuilt, and Refresh keeps its scroll position and selection.
void TWin32OptimizerPage::RowsChecked() { fList->Refresh(); }

void TWin32OptimizerPage::SetStatusLine(const TOptStatusLine& line) {
  fLine = line;
  // The static's window text mirrors the whole line as plain text. Drawing still comes from fLine,
  // so the static is invalidated even when that text is unchanged.
  SetWindowTextIfChanged(fStatus, line.Text());
  ::InvalidateRect(fStatus, nullptr, TRUE);
}

void TWin32OptimizerPage::SetControlText(TOptControl control, const std::wstring& text) {
  const HWND window = ControlWindow(control);
  if (WindowText(window) == text) return;
  ::SetWindowTextW(window, text.c_str());
  // Button widths depend on their text, so a new text means a new layout.
  LayoutControls();
}

void TWin32OptimizerPage::SetControlEnabled(TOptControl control, bool enabled) {
  ::EnableWindow(ControlWindow(control), enabled ? TRUE : FALSE);
}

void TWin32OptimizerPage::ShowMessage(TOptMessageKind kind, const std::wstring& text) {
  // The dialog is owned by the parent's top-level window. The Error kind gets the error style, and
  // every other kind gets the information style.
  ShowMessageDialog(::GetAncestor(fParent, GA_ROOT), kind == TOptMessageKind::Error ? mtError : mtInformation, text,
                    mbOK);
}

void TWin32OptimizerPage::OnCommand(int id) {
  // An id outside 500 to 504 matches no case and does nothing, and the hint label has no action.
  switch (static_cast<TOptControl>(id - kFirstControlId)) {
    case TOptControl::Optimize:
      fState.btnoptimizeClick();
      break;
    case TOptControl::SystemDefault:
      fState.btnDefaultClick();
      break;
    case TOptControl::SelectAll:
      fState.btnallClick();
      break;
    case TOptControl::SelectNone:
      fState.btnnoneClick();
      break;
    case TOptControl::Hint:
      break;
  }
}

LRESULT TWin32OptimizerPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only button clicks are handled, but every WM_COMMAND returns 0.
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return 0;
    case WM_MEASUREITEM: {
      auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The list box sends WM_MEASUREITEM while it is being created, before fList is assigned. The
      // null check skips that call, and SetFonts sets the height later.
      if (measure.CtlID == kListId && fList) fList->Measure(measure);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw.CtlID == kListId && fList) fList->Draw(draw);
      // The status static is SS_OWNERDRAW, so it is drawn here from fLine.
      if (draw.CtlID == kStatusId) DrawStatusLine(draw);
      return TRUE;
    }
    case WM_SIZE:
      // Any change to the page's size lays the controls out again.
      LayoutControls();
      return 0;
    default:
      return TWindow::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
