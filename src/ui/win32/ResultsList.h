// The results of the cleaner page as an owner-data list view drawn as a
// three-level tree: the list holds no items of its own, it asks the page
// for each visible row (LVN_GETDISPINFO) from the page's flattened rows, so
// it shows 50,000 findings as fast as ten. The indent gives the level, the
// item image the +/- glyph of an expandable row, the state image the
// program's own unchecked, checked and mixed boxes (drawn here, so the
// mixed state exists), and a narrow status column the category's scan
// status or the finding's safe or unsafe mark. Colours and bold come from
// custom draw, which also paints a category row's label itself: its icon,
// the caption, the coloured count and the grey summary. The 100-character
// hint lines come from info tips.
//
// The page's results are the one truth: the list's selection is read into
// them after the user changes it, and written back from them after every
// change of the rows.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "shell/uRegistryClean.h"
#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {

// Posted to the list's parent when the user changed the selection; the
// parent calls ReadSelection.
inline constexpr UINT kReadListSelection = WM_APP + 20;

class TResultsList {
 public:
  // Creates the list as a child of `parent` with the control id `id`.
  TResultsList(HWND parent, int id, TFrmRegClean& page);

  [[nodiscard]] HWND Handle() const noexcept { return fList; }
  void SetFonts(HFONT normal, HFONT bold);
  void Place(int x, int y, int width, int height);
  // The rows changed: the row count, the selection and the drawing follow
  // the page's results.
  void Refresh();
  // The window's resolution changed: the images follow it.
  void DpiChanged();
  // Whether clicks on the check boxes change them.
  void SetCheckable(bool checkable) { fCheckable = checkable; }
  // A WM_NOTIFY of the list; false when the list leaves it to the default.
  bool HandleNotify(NMHDR& header, LRESULT& result);
  // Reads the list's selection into the page's results (after the user
  // changed it; posted, so that a shift-click arrives as one change).
  void ReadSelection();

 private:
  void CreateImages();
  void OnClick(const NMITEMACTIVATE& click);
  void OnKey(WORD key);
  void FillDisplayInfo(NMLVDISPINFOW& info);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  void PaintCategoryLabel(HDC dc, int index);
  void FitColumns();
  void ToggleExpanded(int row, int expand);

  TFrmRegClean& fPage;
  HWND fList = nullptr;
  ImageListHandle fStateImages;
  ImageListHandle fImages;
  ImageListHandle fCategoryImages;
  int fImageSize = 16;
  HFONT fNormal = nullptr;
  HFONT fBold = nullptr;
  std::wstring fText;  // the text handed out in the last LVN_GETDISPINFO
  int fRowCount = 0;
  int fStatusWidth = 24;
  bool fCheckable = true;
  bool fApplying = false;  // the list's selection is being written from the results
  bool fHolding = false;   // the results are being changed row by row
  bool fSelectionDirty = false;
};

}  // namespace kelvara::ui::win32
