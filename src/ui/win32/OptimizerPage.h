// The Win32 view of the tune-up page: a child window of the main window's
// centre panel with the status line (the header's state and the three
// coloured parts), the list of categories and items, the hint and the four
// buttons. TFrmOptimizer decides everything; this view only shows it.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "shell/MainPage.h"
#include "tuneup/UOptimizer.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/OptimizerList.h"
#include "ui/win32/Window.h"

namespace kelvara::ui::win32 {

class TWin32OptimizerPage final : public TWindow, public TOptimizerView, public TMainPage {
 public:
  // Creates the page's window in `parent` (hidden) and runs its first show.
  TWin32OptimizerPage(HWND parent, TFontCache& fonts, TConfig& config);
  ~TWin32OptimizerPage() override;

  // TMainPage
  void ShowPage(bool visible) override;
  void LangChange() override;
  void SaveAllChanges() override;
  [[nodiscard]] bool IsBusy() const override { return false; }

  // TOptimizerView
  void FillTree(const std::vector<TOptTreeRow>& rows) override;
  void RowsChecked() override;
  void SetStatusLine(const TOptStatusLine& line) override;
  void SetControlText(TOptControl control, const std::wstring& text) override;
  void SetControlEnabled(TOptControl control, bool enabled) override;
  void ShowMessage(TOptMessageKind kind, const std::wstring& text) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateControls();
  void ApplyFonts();
  void LayoutControls();
  void DrawStatusLine(const DRAWITEMSTRUCT& item) const;
  void OnCommand(int id);
  [[nodiscard]] HWND ControlWindow(TOptControl control) const { return fControls[static_cast<std::size_t>(control)]; }
  static LRESULT CALLBACK ParentSized(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);

  TFontCache& fFonts;
  HWND fParent;
  TFrmOptimizer fState;
  std::array<HWND, 5> fControls{};
  HWND fStatus = nullptr;
  TOptStatusLine fLine;
  std::unique_ptr<TOptimizerList> fList;
  HFONT fFont = nullptr;
  HFONT fBold = nullptr;
  HFONT fLarge = nullptr;
};

}  // namespace kelvara::ui::win32
