/*
 * Presents the cleaner page's rows in an owner-data list view that stores no items: every text,
 * image, indent and check box is fetched from the page through LVN_GETDISPINFO, and custom draw
 * adds fonts, colours and a hand-painted label for category rows. The glyphs and check boxes are
 * drawn into image lists held by this object and rebuilt when the resolution changes. Selection
 * flows both ways: a user change posts one kReadListSelection, ReadSelection copies the list's
 * selection into the page, and Refresh writes the page's selection back after the rows change.
 * Clicks and keys become expand, check and double-click calls on the page.
 */
#include "ui/win32/ResultsList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "ui/win32/CategoryIcons.h"
#include "ui/win32/DrawnImages.h"
#include "ui/win32/Layout.h"

namespace kelvara::ui::win32 {
namespace {

// The item images: the glyphs of the tree and the status column's marks.
constexpr int kImagePlus = 0;
constexpr int kImageMinus = 1;
constexpr int kImageBlank = 2;
constexpr int kImageSafe = 3;
constexpr int kImageUnsafe = 4;
constexpr int kImageFirstFrame = 5;  // animation frames 1 to 15
// The frames occupy images 5 to 19, so the cancelled mark is image 20, the clean tick 21, and each
// image list built from kImageCount holds 22 images.
constexpr int kImageCancelled = kImageFirstFrame + 15;
constexpr int kImageClean = kImageCancelled + 1;
constexpr int kImageCount = kImageClean + 1;
// The second column carries only a status image; its text is always set empty.
constexpr int kStatusColumn = 1;

constexpr COLORREF kBoxEdge = RGB(96, 96, 96);
constexpr COLORREF kMark = RGB(32, 32, 32);

// Keeps the low 24 bits of a TColor as the RGB value GDI takes, dropping any high byte.
COLORREF ToColorRef(TColor color) { return static_cast<COLORREF>(color & 0x00FFFFFFu); }

void FillRectColor(HDC dc, const RECT& rect, COLORREF color) {
  const BrushHandle brush(::CreateSolidBrush(color));
  ::FillRect(dc, &rect, brush.get());
}

void FrameRectColor(HDC dc, const RECT& rect, COLORREF color) {
  const BrushHandle brush(::CreateSolidBrush(color));
  ::FrameRect(dc, &rect, brush.get());
}

void Line(HDC dc, const std::vector<POINT>& points, COLORREF color, int width) {
  const PenHandle pen(::CreatePen(PS_SOLID, width, color));
  const SelectedObject selected(dc, pen.get());
  ::Polyline(dc, points.data(), static_cast<int>(points.size()));
}

void Disc(HDC dc, const RECT& rect, COLORREF color) {
  const BrushHandle brush(::CreateSolidBrush(color));
  const PenHandle pen(::CreatePen(PS_SOLID, 1, color));
  const SelectedObject b(dc, brush.get());
  const SelectedObject p(dc, pen.get());
  ::Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
}

// Shrinks a rectangle by `by` on every side: a 16-pixel cell inset by 4 leaves an 8-pixel square.
RECT Inset(const RECT& rect, int by) { return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

// The check boxes: unchecked, checked, mixed (state images 1, 2, 3).
void DrawCheckBox(HDC dc, const RECT& cell, int index) {
  // The box is inset by an eighth of the cell, so a 16-pixel cell gives a 14-pixel box. Index 0
  // leaves it empty, 1 draws a tick w/7 wide (at least 1) and 2 fills an inner square; list view
  // state images count from one, so state images 1, 2 and 3 show these three.
  const int size = cell.right - cell.left;
  const RECT box = Inset(cell, size / 8);
  FillRectColor(dc, box, RGB(255, 255, 255));
  FrameRectColor(dc, box, kBoxEdge);
  const int w = box.right - box.left;
  if (index == 1) {
    Line(dc,
         {{box.left + w / 5, box.top + w / 2},
          {box.left + w * 2 / 5, box.top + w * 7 / 10},
          {box.left + w * 4 / 5, box.top + w / 4}},
         kMark, std::max(1, w / 7));
  } else if (index == 2) {
    // For a 14-pixel box the inset is max(2, 3) = 3, leaving an 8-pixel filled square as the mixed
    // mark.
    FillRectColor(dc, Inset(box, std::max(2, w / 4)), kMark);
  }
}

void DrawItemImage(HDC dc, const RECT& cell, int index) {
  const int size = cell.right - cell.left;
  const int mid = size / 2;
  if (index == kImagePlus || index == kImageMinus) {
    // Plus and minus share a white box half the cell's size; the horizontal bar is drawn for both,
    // the vertical one only for plus, each stopping a quarter of the box short of its edges.
    const RECT box = Inset(cell, size / 4);
    FillRectColor(dc, box, RGB(255, 255, 255));
    FrameRectColor(dc, box, kBoxEdge);
    const int inner = (box.right - box.left) / 4;
    Line(dc, {{box.left + inner, cell.top + mid}, {box.right - inner, cell.top + mid}}, kMark, 1);
    if (index == kImagePlus)
      Line(dc, {{cell.left + mid, box.top + inner}, {cell.left + mid, box.bottom - inner}}, kMark, 1);
  } else if (index == kImageSafe) {
    Disc(dc, Inset(cell, size / 4), ToColorRef(kColorGreen));
  } else if (index == kImageUnsafe) {
    Disc(dc, Inset(cell, size / 4), ToColorRef(kColorOrange));
  } else if (index >= kImageFirstFrame && index < kImageCancelled) {
    // A dot circling the centre, one step per frame.
    const double angle = (index - kImageFirstFrame) * 2.0 * 3.14159265358979 / 15.0;
    // Frame i of 15 puts the dot i*24 degrees clockwise from the top: in a 16-pixel cell the
    // radius is 5, so frame 0 lands at (8, 3) from the cell's corner and frame 1 at (10, 3).
    const int radius = size * 5 / 16;
    const int x = cell.left + mid + static_cast<int>(std::lround(radius * std::sin(angle)));
    const int y = cell.top + mid - static_cast<int>(std::lround(radius * std::cos(angle)));
    const RECT ring = Inset(cell, size / 8);
    const PenHandle pen(::CreatePen(PS_SOLID, 1, RGB(192, 192, 192)));
    const SelectedObject p(dc, pen.get());
    // The null brush leaves the ring hollow, so only its grey outline is drawn under the dot.
    const SelectedObject b(dc, ::GetStockObject(NULL_BRUSH));
    ::Ellipse(dc, ring.left, ring.top, ring.right, ring.bottom);
    const int dot = std::max(2, size / 8);
    // The dot's half-width is at least 2: a 16-pixel cell gets a 4-pixel disc.
    Disc(dc, RECT{x - dot, y - dot, x + dot, y + dot}, RGB(40, 110, 200));
  } else if (index == kImageCancelled) {
    const RECT mark = Inset(cell, size / 4);
    const int width = std::max(2, size / 8);
    Line(dc, {{mark.left, mark.top}, {mark.right, mark.bottom}}, ToColorRef(kColorRed), width);
    Line(dc, {{mark.right, mark.top}, {mark.left, mark.bottom}}, ToColorRef(kColorRed), width);
  } else if (index == kImageClean) {
    Line(dc,
         {{cell.left + size / 5, cell.top + size / 2},
          {cell.left + size * 2 / 5, cell.top + size * 3 / 4},
          {cell.left + size * 4 / 5, cell.top + size / 4}},
         ToColorRef(kColorGreen), std::max(2, size / 8));
  }
}

// State image 0 shows no box, which is what rows with TCheckState::None get.
int StateImageIndex(TCheckState check) {
  switch (check) {
    case TCheckState::Unchecked:
      return 1;
    case TCheckState::Checked:
      return 2;
    case TCheckState::Mixed:
      return 3;
    case TCheckState::None:
      break;
  }
  return 0;
}

// Level 1 rows get the safe or unsafe disc from their image; level 0 rows map their scan status,
// statusImage 1 giving image 5 (the first frame) and each higher value the next frame, then the
// cancelled and clean marks. -1 shows no image, as for every deeper row.
int StatusImage(const TRowView& row) {
  if (row.level == 1) return row.image == kImageSafeFinding ? kImageSafe : kImageUnsafe;
  if (row.level != 0) return -1;
  if (row.statusImage >= 1 && row.statusImage < kStatusCancelled) return kImageFirstFrame + row.statusImage - 1;
  if (row.statusImage == kStatusCancelled) return kImageCancelled;
  if (row.statusImage == kStatusClean) return kImageClean;
  return -1;
}

// Copies at most capacity-1 characters and always terminates: a capacity of 3 receives two
// characters and a null. A null buffer or a capacity of 0 or less is left untouched.
void CopyText(const std::wstring& text, wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(text.data(), length, buffer);
  buffer[length] = L'\0';
}

}  // namespace

TResultsList::TResultsList(HWND parent, int id, TFrmRegClean& page) : fPage(page) {
  // LVS_OWNERDATA makes the list ask for each row rather than store items; LVS_SHAREIMAGELISTS
  // leaves the image lists to this object.
  fList = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                                LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            ::GetModuleHandleW(nullptr), nullptr);
  if (fList == nullptr) throw std::runtime_error("The results list cannot be created.");
  ListView_SetExtendedListViewStyle(fList,
                                    LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES | LVS_EX_DOUBLEBUFFER);
  // The image lists are this object's (LVS_SHAREIMAGELISTS: the list does
  // not destroy them), so they can be replaced when the resolution changes.
  // The state images come from the page like the texts.
  ::SendMessageW(fList, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_SUBITEM;
  // Both widths are provisional; FitColumns, run from Place and DpiChanged, sets the real ones.
  column.cx = 400;
  ::SendMessageW(fList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.iSubItem = kStatusColumn;
  column.cx = fStatusWidth;
  ::SendMessageW(fList, LVM_INSERTCOLUMNW, kStatusColumn, reinterpret_cast<LPARAM>(&column));
  // Runs after the list exists because it hands the images to fList; it also recomputes
  // fStatusWidth, which the status column only takes at the next FitColumns.
  CreateImages();
}

void TResultsList::CreateImages() {
  const TLayout layout(fList, nullptr);
  // Everything size-dependent follows this one value: the three image lists, fImageSize and the
  // status column width.
  const int size = layout.Scale(16);
  fStateImages.reset(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 3, 0));
  AddDrawnImages(fStateImages.get(), size, 3, &DrawCheckBox);
  fImages.reset(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, kImageCount, 0));
  AddDrawnImages(fImages.get(), size, kImageCount, &DrawItemImage);
  fCategoryImages = CreateCategoryImages(size);
  fImageSize = size;
  // The view is pointed at the new lists right after they are built, so it never draws from lists
  // this object has replaced.
  ListView_SetImageList(fList, fStateImages.get(), LVSIL_STATE);
  ListView_SetImageList(fList, fImages.get(), LVSIL_SMALL);
  // The status column is the image plus 12 scaled pixels, e.g. 28 when no scaling applies.
  fStatusWidth = size + layout.Scale(12);
}

void TResultsList::DpiChanged() {
  // The images come first so that FitColumns uses the new status width.
  CreateImages();
  FitColumns();
  ::InvalidateRect(fList, nullptr, TRUE);
}

void TResultsList::SetFonts(HFONT normal, HFONT bold) {
  fNormal = normal;
  fBold = bold;
  ::SendMessageW(fList, WM_SETFONT, reinterpret_cast<WPARAM>(normal), TRUE);
}

void TResultsList::Place(int x, int y, int width, int height) {
  ::SetWindowPos(fList, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  FitColumns();
}

void TResultsList::FitColumns() {
  RECT client{};
  ::GetClientRect(fList, &client);
  // Column 0 takes the rest of the client width but never less than the status column: a 500-pixel
  // client and a 28-pixel status column give 472.
  ListView_SetColumnWidth(fList, kStatusColumn, fStatusWidth);
  ListView_SetColumnWidth(fList, 0, std::max(fStatusWidth, static_cast<int>(client.right) - fStatusWidth));
}

void TResultsList::Refresh() {
  // Skipped while ReadSelection rewrites the results row by row; it calls Refresh itself once at
  // the end.
  if (fHolding) return;
  const int count = static_cast<int>(fPage.RowCount());
  if (count != fRowCount) {
    fRowCount = count;
    // Only a changed count is pushed; NOSCROLL keeps the scroll position and NOINVALIDATEALL
    // avoids a full repaint, which the invalidation below does without erasing.
    ListView_SetItemCountEx(fList, count, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    FitColumns();
  }
  // The selection follows the results, whose rows may have moved.
  fApplying = true;
  // Item -1 clears the selected bit on every row; the page's selected rows are then selected again
  // at their current positions.
  ListView_SetItemState(fList, -1, 0, LVIS_SELECTED);
  const TRegCleanResults& results = fPage.Results();
  const auto& rows = results.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (results.IsSelected(rows[i])) ListView_SetItemState(fList, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
  }
  fApplying = false;
  ::InvalidateRect(fList, nullptr, FALSE);
}

void TResultsList::ReadSelection() {
  // Cleared first so any selection change after this point posts a new read.
  fSelectionDirty = false;
  // The list's whole selection is copied out before the page is changed, so the page receives
  // exactly what the user left.
  std::vector<std::size_t> selected;
  for (int i = ListView_GetNextItem(fList, -1, LVNI_SELECTED); i != -1;
       i = ListView_GetNextItem(fList, i, LVNI_SELECTED)) {
    selected.push_back(static_cast<std::size_t>(i));
  }
  // fHolding keeps Refresh from running between the per-row calls; the single Refresh afterwards
  // writes the page's resulting selection back into the list.
  fHolding = true;
  fPage.vtrcClearSelection();
  for (const std::size_t row : selected) fPage.vtrcSelect(row, true);
  fHolding = false;
  Refresh();
}

// expand < 0 toggles, 0 collapses and a positive value expands; out-of-range or non-expandable
// rows, or a request matching the current state, make no call.
void TResultsList::ToggleExpanded(int row, int expand) {
  if (row < 0 || static_cast<std::size_t>(row) >= fPage.RowCount()) return;
  const TRowView view = fPage.vtrcGetRow(static_cast<std::size_t>(row));
  if (!view.expandable) return;
  const bool expanded = expand < 0 ? !view.expanded : expand > 0;
  if (expanded != view.expanded) fPage.vtrcExpand(static_cast<std::size_t>(row), expanded);
}

void TResultsList::OnClick(const NMITEMACTIVATE& click) {
  if (click.iItem < 0) return;
  RECT icon{};
  icon.left = LVIR_ICON;
  if (!::SendMessageW(fList, LVM_GETITEMRECT, static_cast<WPARAM>(click.iItem), reinterpret_cast<LPARAM>(&icon)))
    return;
  // The state image sits just left of the icon and is taken as square, so its width is the icon
  // rectangle's height: a click in [left-height, left) is a check-box click, one inside the icon
  // toggles the +/- glyph.
  const int stateWidth = icon.bottom - icon.top;
  const int x = click.ptAction.x;
  if (x >= icon.left && x < icon.right) {
    ToggleExpanded(click.iItem, -1);
  } else if (fCheckable && x >= icon.left - stateWidth && x < icon.left) {
    fPage.vtrcCheckClick(static_cast<std::size_t>(click.iItem));
  }
}

void TResultsList::OnKey(WORD key) {
  // Keys act on the focused row, not on the selection; with no focused row nothing happens.
  const int focused = ListView_GetNextItem(fList, -1, LVNI_FOCUSED);
  if (focused < 0) return;
  if (key == VK_SPACE && fCheckable) {
    fPage.vtrcCheckClick(static_cast<std::size_t>(focused));
  } else if (key == VK_RIGHT || key == VK_ADD) {
    ToggleExpanded(focused, 1);
  } else if (key == VK_LEFT || key == VK_SUBTRACT) {
    ToggleExpanded(focused, 0);
  } else if (key == VK_RETURN) {
    // Return acts as a double-click on the page.
    fPage.vtrcDblClick();
  }
}

void TResultsList::FillDisplayInfo(NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= fPage.RowCount()) return;
  const TRowView row = fPage.vtrcGetRow(static_cast<std::size_t>(item.iItem));
  if (item.iSubItem == kStatusColumn) {
    if (item.mask & LVIF_IMAGE) item.iImage = StatusImage(row);
    if (item.mask & LVIF_TEXT) CopyText(L"", item.pszText, item.cchTextMax);
    return;
  }
  if (item.mask & LVIF_TEXT) {
    // The label joins caption and count text, then four spaces and the summary when there is one:
    // caption "A", count " (3)" and summary "x" give "A (3)    x".
    fText = row.text + row.countText;
    if (!row.summary.empty()) fText += L"    " + row.summary;
    CopyText(fText, item.pszText, item.cchTextMax);
  }
  if (item.mask & LVIF_IMAGE) item.iImage = row.expandable ? (row.expanded ? kImageMinus : kImagePlus) : kImageBlank;
  // The indent is the row's level, so level 0 rows sit flush left and each deeper level one step
  // further right.
  if (item.mask & LVIF_INDENT) item.iIndent = row.level;
  if (item.mask & LVIF_STATE) {
    // Only the state-image bits are replaced, and the mask is widened so the list reads them.
    item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(StateImageIndex(row.check));
    item.stateMask |= LVIS_STATEIMAGEMASK;
  }
}

LRESULT TResultsList::CustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    // Without asking for item notifications no CDDS_ITEMPREPAINT would arrive.
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const auto index = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
      if (index >= fPage.RowCount()) return CDRF_DODEFAULT;
      const TRowView row = fPage.vtrcGetRow(index);
      // Category rows get bold plus a post-paint call, in which PaintCategoryLabel paints over the
      // label the list drew.
      if (row.level == 0) {
        // The list draws the box and the glyph; the label is painted after it.
        ::SelectObject(draw.nmcd.hdc, fBold);
        return CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
      }
      // Other rows change only when bold; CDRF_NEWFONT is what makes the list use the selected
      // font and the text colour.
      if (row.bold) {
        draw.clrText = ToColorRef(row.textColor);
        ::SelectObject(draw.nmcd.hdc, fBold);
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    case CDDS_ITEMPOSTPAINT: {
      const auto index = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
      if (index < fPage.RowCount()) PaintCategoryLabel(draw.nmcd.hdc, static_cast<int>(index));
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// A category row's label in parts: its icon, the caption in bold, the
// count in orange (green for a scanned category without findings) and,
// when selected, its summary in grey.
void TResultsList::PaintCategoryLabel(HDC dc, int index) {
  const TRowView row = fPage.vtrcGetRow(static_cast<std::size_t>(index));
  RECT label{};
  label.left = LVIR_LABEL;
  // Only level 0 rows whose label rectangle can be read are painted; LVIR_LABEL goes in through
  // `left` as LVM_GETITEMRECT takes it.
  if (row.level != 0 ||
      !::SendMessageW(fList, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&label))) {
    return;
  }
  const bool selected = (ListView_GetItemState(fList, index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  // The highlight colours are used only while the list has focus; an unfocused selection gets the
  // button-face background and normal text.
  const bool highlighted = selected && ::GetFocus() == fList;
  const COLORREF back = highlighted ? ::GetSysColor(COLOR_HIGHLIGHT)
                        : selected  ? ::GetSysColor(COLOR_BTNFACE)
                                    : ListView_GetBkColor(fList);
  const COLORREF text = highlighted ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
  FillRectColor(dc, label, back);
  int x = label.left + 2;
  if (const int image = CategoryImageIndex(row.image); image >= 0) {
    // The icon is centred vertically and pushes the text 4 pixels past its width; a row with no
    // category icon starts its text at left+2.
    ImageList_Draw(fCategoryImages.get(), image, dc, x, (label.top + label.bottom - fImageSize) / 2, ILD_TRANSPARENT);
    x += fImageSize + 4;
  }
  ::SetBkMode(dc, TRANSPARENT);
  // Each part is drawn clipped, with an ellipsis, from x to the label's right edge, then x
  // advances by its full unclipped width; empty parts and parts starting past the edge are
  // skipped.
  const auto part = [&](const std::wstring& what, HFONT font, COLORREF colour) {
    if (what.empty() || x >= label.right) return;
    const SelectedObject selectedFont(dc, font);
    ::SetTextColor(dc, colour);
    RECT area{x, label.top, label.right, label.bottom};
    ::DrawTextW(dc, what.c_str(), static_cast<int>(what.size()), &area,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    RECT measured{0, 0, 0, 0};
    ::DrawTextW(dc, what.c_str(), static_cast<int>(what.size()), &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    x += measured.right;
  };
  // When a clean-scanned category has no count text, its caption itself takes the count colour,
  // unless highlighted.
  const bool scannedClean = row.countText.empty() && row.statusImage == kStatusClean;
  part(row.text, fBold, scannedClean && !highlighted ? ToColorRef(row.countColor) : text);
  part(row.countText, fBold, highlighted ? text : ToColorRef(row.countColor));
  if (!row.summary.empty()) part(L"    " + row.summary, fNormal, highlighted ? text : ToColorRef(kColorGrey));
}

bool TResultsList::HandleNotify(NMHDR& header, LRESULT& result) {
  // Notifications from other controls return false so the parent handles them.
  if (header.hwndFrom != fList) return false;
  result = 0;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      FillDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(&header));
      return true;
    case LVN_GETINFOTIPW: {
      auto& tip = *reinterpret_cast<NMLVGETINFOTIPW*>(&header);
      if (tip.iItem >= 0 && static_cast<std::size_t>(tip.iItem) < fPage.RowCount()) {
        CopyText(fPage.vtrcGetRow(static_cast<std::size_t>(tip.iItem)).hint, tip.pszText, tip.cchTextMax);
      }
      return true;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Only real changes of the selected bit that Refresh did not cause post a read, and only one
      // while a read is pending, so many items changing at once produce one kReadListSelection.
      if (!fApplying && (change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) &&
          !fSelectionDirty) {
        fSelectionDirty = true;
        ::PostMessageW(::GetParent(fList), kReadListSelection, 0, 0);
      }
      return true;
    }
    // Owner-data lists report a range of items changing state with this notification rather than
    // one LVN_ITEMCHANGED per item.
    case LVN_ODSTATECHANGED:
      if (!fApplying && !fSelectionDirty) {
        fSelectionDirty = true;
        ::PostMessageW(::GetParent(fList), kReadListSelection, 0, 0);
      }
      return true;
    case NM_CLICK:
      OnClick(reinterpret_cast<const NMITEMACTIVATE&>(header));
      return true;
    case NM_DBLCLK: {
      const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
      LVHITTESTINFO hit{};
      hit.pt = click.ptAction;
      ListView_SubItemHitTest(fList, &hit);
      // Only a double-click on a row's label counts; a pending selection is read first so the page
      // acts on the selection the click made.
      if (hit.iItem >= 0 && (hit.flags & LVHT_ONITEMLABEL)) {
        if (fSelectionDirty) ReadSelection();
        fPage.vtrcDblClick();
      }
      return true;
    }
    case LVN_KEYDOWN:
      OnKey(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
      return true;
    case NM_CUSTOMDRAW:
      // Custom draw is the only case whose result is not zero.
      result = CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(&header));
      return true;
    default:
      return false;
  }
}

}  // namespace kelvara::ui::win32
