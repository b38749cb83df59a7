/*
 * Draws the category icons instead of loading them from files. CreateCategoryImages builds a bold
 * Tahoma font sized from the icon size and lets AddDrawnImages call DrawCategoryIcon once for each
 * of the kScanTypeCount cells. Each cell gets a rounded tile in the table's colour with its mark
 * centred on it in white. CategoryImageIndex turns a row's 1-based image value into the list's
 * 0-based index.
 */
#include "ui/win32/CategoryIcons.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cwchar>

#include "scanner/uDefines.h"
#include "ui/win32/DrawnImages.h"

namespace kelvara::ui::win32 {
namespace {

// One table entry: the tile colour and the text drawn over it.
struct TCategoryIcon {
  COLORREF tile;
  const wchar_t* mark;
};

// In TScanType order, from _ACTIVEX to _ContextMenu.
constexpr std::array<TCategoryIcon, kScanTypeCount> kIcons{{
    {RGB(52, 101, 164), L"AX"},   // ActiveX/COM
    {RGB(78, 154, 6), L"SW"},     // software
    {RGB(117, 80, 123), L"AP"},   // application paths
    {RGB(193, 125, 17), L"FT"},   // file types
    {RGB(32, 74, 135), L"?"},     // help files
    {RGB(204, 0, 0), L"FW"},      // firewall
    {RGB(92, 53, 102), L"A"},     // fonts
    {RGB(196, 160, 0), L"DL"},    // shared DLLs
    {RGB(85, 87, 83), L"MR"},     // MRU lists
    {RGB(164, 0, 0), L"UN"},      // uninstall
    {RGB(6, 152, 154), L"SM"},    // start menu
    {RGB(245, 121, 0), L"SU"},    // startup
    {RGB(114, 159, 207), L"SN"},  // sounds
    {RGB(46, 52, 54), L"IE"},     // IE URL history
    {RGB(143, 89, 2), L"IF"},     // image file execution options
    {RGB(136, 138, 133), L"EK"},  // empty keys
    {RGB(78, 154, 6), L"AR"},     // application registrations
    {RGB(52, 101, 164), L"SV"},   // services
    {RGB(173, 127, 168), L"MU"},  // MUI cache
    {RGB(206, 92, 0), L"CM"},     // context menus
}};

// `index` must lie in 0 to kScanTypeCount - 1; it indexes kIcons unchecked.
void DrawCategoryIcon(HDC dc, const RECT& cell, int index, HFONT font) {
  const TCategoryIcon& icon = kIcons[static_cast<std::size_t>(index)];
  const int size = cell.right - cell.left;
  // Both scale with the cell: 16 pixels give an inset of 1 and a corner of 4, and 32 pixels give 2
  // and 8. The minimums hold for tiny cells.
  const int inset = std::max(1, size / 16);
  const int round = std::max(2, size / 4);
  const BrushHandle brush(::CreateSolidBrush(icon.tile));
  const PenHandle pen(::CreatePen(PS_SOLID, 1, icon.tile));
  {
    const SelectedObject b(dc, brush.get());
    const SelectedObject p(dc, pen.get());
    ::RoundRect(dc, cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset, round, round);
  }
  const SelectedObject f(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(255, 255, 255));
  // A copy, because DrawTextW takes a non-const rectangle.
  RECT text = cell;
  ::DrawTextW(dc, icon.mark, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

ImageListHandle CreateCategoryImages(int size) {
  // Room for every icon at the start and no growth.
  ImageListHandle list(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, kScanTypeCount, 0));
  LOGFONTW face{};
  // A negative height asks for that character height in pixels: 16 gives -7 and 32 gives -14, with
  // 6 as the smallest.
  face.lfHeight = -std::max(6, size * 7 / 16);
  face.lfWeight = FW_BOLD;
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfQuality = ANTIALIASED_QUALITY;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator.
  std::wcsncpy(face.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
  const FontHandle font(::CreateFontIndirectW(&face));
  AddDrawnImages(list.get(), size, kScanTypeCount,
                 [&](HDC dc, const RECT& cell, int index) { DrawCategoryIcon(dc, cell, index, font.get()); });
  return list;
}

// Image 1 maps to 0 and kScanTypeCount to kScanTypeCount - 1; 0 or any value out of range gives
// -1.
int CategoryImageIndex(int image) { return image >= 1 && image <= kScanTypeCount ? image - 1 : -1; }

}  // namespace kelvara::ui::win32
