/*
 * Wraps a LISTBOX that is owner-drawn with fixed-height rows and stores strings. List index i
 * always stands for fPage.Rows()[i]. Refresh rebuilds every string from the page's rows. Draw
 * paints each row from the row data, not from its string. The subclass procedure Input catches
 * clicks on the check-box area and the space key, and sends both to Toggle. Toggle reports the
 * change to the page and rewrites that one row's string. The parent window must route
 * WM_MEASUREITEM and WM_DRAWITEM for this control's id to Measure and Draw.
 */
#include "ui/win32/OptimizerList.h"

#include <commctrl.h>
#include <windowsx.h>

#include <array>

#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {
namespace {

// Only the low 24 bits are kept. For example, 0x0A00FF00 becomes 0x0000FF00.
COLORREF ToColorRef(TColor color) { return static_cast<COLORREF>(color & 0x00FFFFFFu); }

constexpr UINT_PTR kSubclassId = 2;
// These are unscaled pixels. Draw and Input scale them through TLayout.
constexpr int kBoxSize = 13;
// The category images: a coloured badge per category, in image order.
constexpr std::array<COLORREF, 5> kCategoryColors = {RGB(0, 120, 215), RGB(16, 137, 62), RGB(202, 80, 16),
                                                     RGB(135, 100, 184), RGB(0, 153, 188)};

// An item row whose text is "X" and whose state text is "Optimized" becomes "[x] X\tOptimized"
// when checked. A category row is its text alone.
std::wstring RowString(const TOptTreeRow& row) {
  if (row.IsCategory) return row.Text;
  return std::wstring(row.Checked ? L"[x] " : L"[ ] ") + row.Text + L"\t" + row.StatusText;
}

// The box is white with a grey frame. The tick is placed by fractions of the width. For a 13-pixel
// box the points are (2,6), (5,9) and (10,3) from the box's top-left corner.
void DrawBox(HDC dc, const RECT& box, bool checked) {
  const BrushHandle white(::CreateSolidBrush(RGB(255, 255, 255)));
  const PenHandle frame(::CreatePen(PS_SOLID, 1, RGB(112, 112, 112)));
  const HGDIOBJ oldBrush = ::SelectObject(dc, white.get());
  const HGDIOBJ oldPen = ::SelectObject(dc, frame.get());
  ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
  if (checked) {
    // The frame pen is selected back before `mark` goes out of scope, so the DC no longer has
    // `mark` selected.
    const PenHandle mark(::CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
    ::SelectObject(dc, mark.get());
    const int w = box.right - box.left;
    const POINT tick[] = {{box.left + w / 5, box.top + w / 2},
                          {box.left + w * 2 / 5, box.top + w * 3 / 4},
                          {box.left + w * 4 / 5, box.top + w / 4}};
    ::Polyline(dc, tick, 3);
    ::SelectObject(dc, frame.get());
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
}

void DrawCategoryImage(HDC dc, const RECT& badge, int image) {
  // The image number wraps over the five colours, so image 7 uses colour 2.
  const BrushHandle fill(::CreateSolidBrush(kCategoryColors[static_cast<std::size_t>(image) % kCategoryColors.size()]));
  const HGDIOBJ oldBrush = ::SelectObject(dc, fill.get());
  const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  ::RoundRect(dc, badge.left, badge.top, badge.right, badge.bottom, 6, 6);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
}

}  // namespace

// The list box starts at zero size and is placed later by the page. LBS_NOINTEGRALHEIGHT keeps the
// height the layout gives it instead of trimming it to whole rows. The subclass carries `this`, so
// this object must stay alive while the window does, or the destructor must remove the subclass.
TOptimizerList::TOptimizerList(HWND parent, int id, TFrmOptimizer& page) : fPage(page) {
  fList = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            ::GetModuleHandleW(nullptr), nullptr);
  ::SetWindowSubclass(fList, &TOptimizerList::Input, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

TOptimizerList::~TOptimizerList() {
  // If the window has already been destroyed, its subclass went with it.
  if (::IsWindow(fList)) ::RemoveWindowSubclass(fList, &TOptimizerList::Input, kSubclassId);
}

// A fixed owner-draw list asks for its row height only once, at creation. After a font change the
// height is set directly, with the same scaled value Measure gives.
void TOptimizerList::SetFonts(HFONT normal, HFONT bold) {
  fNormal = normal;
  fBold = bold;
  SetFont(fList, normal);
  const TLayout layout(fList, normal);
  ::SendMessageW(fList, LB_SETITEMHEIGHT, 0, layout.Scale(kOptRowHeight));
}

void TOptimizerList::Refresh() {
  const LRESULT top = ::SendMessageW(fList, LB_GETTOPINDEX, 0, 0);
  // The scroll position and selection are saved because LB_RESETCONTENT clears both. LB_ERR means
  // nothing was selected, so no selection is restored.
  const LRESULT selected = ::SendMessageW(fList, LB_GETCURSEL, 0, 0);
  ::SendMessageW(fList, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(fList, LB_RESETCONTENT, 0, 0);
  for (const TOptTreeRow& row : fPage.Rows()) {
    ::SendMessageW(fList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowString(row).c_str()));
  }
  ::SendMessageW(fList, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  if (selected != LB_ERR) ::SendMessageW(fList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ::SendMessageW(fList, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(fList, nullptr, TRUE);
}

void TOptimizerList::Measure(MEASUREITEMSTRUCT& item) const {
  const TLayout layout(fList, fNormal);
  item.itemHeight = static_cast<UINT>(layout.Scale(kOptRowHeight));
}

void TOptimizerList::Draw(const DRAWITEMSTRUCT& item) const {
  const HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF background = selected ? RGB(204, 232, 255) : RGB(255, 255, 255);
  const BrushHandle fill(::CreateSolidBrush(background));
  ::FillRect(dc, &rect, fill.get());
  const auto& rows = fPage.Rows();
  // itemID is -1 when the list draws focus with no rows. It can also fall outside the rows if the
  // list and the page have not yet been synchronised. In both cases only the background is drawn.
  if (item.itemID == static_cast<UINT>(-1) || item.itemID >= rows.size()) return;
  const TOptTreeRow& row = rows[item.itemID];
  const TLayout layout(fList, fNormal);
  ::SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ oldFont = ::SelectObject(dc, row.IsCategory ? fBold : fNormal);
  const int middle = (rect.top + rect.bottom) / 2;
  const int box = layout.Scale(kBoxSize);
  if (row.IsCategory) {
    // A category row shows an 18-pixel badge 4 pixels in and vertically centred, with its text 6
    // pixels after the badge.
    const int badge = layout.Scale(18);
    const RECT image{rect.left + layout.Scale(4), middle - badge / 2, rect.left + layout.Scale(4) + badge,
                     middle + badge / 2};
    DrawCategoryImage(dc, image, row.Image);
    ::SetTextColor(dc, ToColorRef(kOptDarkGrey));
    RECT text{image.right + layout.Scale(6), rect.top, rect.right, rect.bottom};
    ::DrawTextW(dc, row.Text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  } else {
    const int indent = rect.left + layout.Scale(kOptItemIndent);
    DrawBox(dc, RECT{indent, middle - box / 2, indent + box, middle - box / 2 + box}, row.Checked);
    ::SetTextColor(dc, ToColorRef(kOptDarkGrey));
    RECT text{indent + box + layout.Scale(6), rect.top, rect.right, rect.bottom};
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, row.Text.c_str(), static_cast<int>(row.Text.size()), &extent);
    ::DrawTextW(dc, row.Text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The state text starts a fixed gap after the full measured width of the item text.
    RECT status{text.left + extent.cx + layout.Scale(kOptStatusGap), rect.top, rect.right, rect.bottom};
    ::SetTextColor(dc, ToColorRef(row.StatusColor));
    ::DrawTextW(dc, row.StatusText.c_str(), -1, &status, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  ::SelectObject(dc, oldFont);
  // The focus rectangle covers the whole row.
  if ((item.itemState & ODS_FOCUS) != 0) ::DrawFocusRect(dc, &rect);
}

void TOptimizerList::Toggle(int row) {
  const auto& rows = fPage.Rows();
  // Out-of-range rows are ignored, including the -1 (LB_ERR) that the space key gives when nothing
  // is selected. Category rows are ignored too.
  if (row < 0 || row >= static_cast<int>(rows.size()) || rows[static_cast<std::size_t>(row)].IsCategory) return;
  fPage.wstrvw1ItemCheck(row, !rows[static_cast<std::size_t>(row)].Checked);
  // The string is built after the page has handled the check. Only that row is replaced, and it is
  // selected again, so the other rows and the scroll position stay as they were.
  const std::wstring text = RowString(rows[static_cast<std::size_t>(row)]);
  ::SendMessageW(fList, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(fList, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  ::SendMessageW(fList, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.c_str()));
  ::SendMessageW(fList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  ::SendMessageW(fList, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(fList, nullptr, TRUE);
}

LRESULT CALLBACK TOptimizerList::Input(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data) {
  auto* list = reinterpret_cast<TOptimizerList*>(data);
  if (message == WM_LBUTTONDOWN) {
    // LB_ITEMFROMPOINT returns the row in LOWORD, and a non-zero HIWORD when the point lies
    // outside every row.
    const LRESULT hit = ::SendMessageW(window, LB_ITEMFROMPOINT, 0, lParam);
    const TLayout layout(window, list->fNormal);
    const int x = GET_X_LPARAM(lParam);
    const int boxLeft = layout.Scale(kOptItemIndent);
    // The hit area runs from the indent to 6 scaled pixels past the box. The default procedure
    // runs first so that the click selects and focuses the row before Toggle flips it.
    if (HIWORD(hit) == 0 && x >= boxLeft && x < boxLeft + layout.Scale(kBoxSize + 6)) {
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      list->Toggle(LOWORD(hit));
      return result;
    }
  } else if (message == WM_KEYDOWN && wParam == VK_SPACE) {
    // Returning 0 keeps the list box from handling the space key itself.
    list->Toggle(static_cast<int>(::SendMessageW(window, LB_GETCURSEL, 0, 0)));
    return 0;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
