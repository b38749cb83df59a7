// The tune-up page's list as an owner-drawn list box: 30-pixel rows, bold
// category rows with their image and no check box, item rows indented 25
// pixels with the program's own check box (Wine draws every tree-view check
// box unchecked), the item's text and, 20 pixels after it, "Optimized" or
// "Unoptimized" in its colour. Every row's string holds its check mark,
// text and state, so another process can read the list.
#pragma once

#include <windows.h>

#include <vector>

#include "tuneup/UOptimizer.h"

namespace kelvara::ui::win32 {

class TOptimizerList {
 public:
  // Creates the list box as a child of `parent` with the id `id`.
  TOptimizerList(HWND parent, int id, TFrmOptimizer& page);
  ~TOptimizerList();
  TOptimizerList(const TOptimizerList&) = delete;
  TOptimizerList& operator=(const TOptimizerList&) = delete;

  [[nodiscard]] HWND Handle() const noexcept { return fList; }
  void SetFonts(HFONT normal, HFONT bold);
  // Re-reads the page's rows.
  void Refresh();
  // WM_MEASUREITEM and WM_DRAWITEM of the list.
  void Measure(MEASUREITEMSTRUCT& item) const;
  void Draw(const DRAWITEMSTRUCT& item) const;

 private:
  void Toggle(int row);
  static LRESULT CALLBACK Input(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

  TFrmOptimizer& fPage;
  HWND fList = nullptr;
  HFONT fNormal = nullptr;
  HFONT fBold = nullptr;
};

}  // namespace kelvara::ui::win32
