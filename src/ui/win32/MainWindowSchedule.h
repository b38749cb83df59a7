// The main window's scheduled-cleaning switch "wsw1" (a check box) and its
// status line "lblnexttime" (a regular and a bold part) at the right end
// of the page-button band. Switching on opens the schedule dialog;
// switching off deletes the task; the line shows the next run.
#pragma once

#include <windows.h>

#include <string>

#include "autoclean/ScheduleStatus.h"
#include "ui/win32/FontCache.h"

namespace kelvara::ui::win32 {

class TMainWindowSchedule final : public TScheduleSwitchView {
 public:
  // Creates the controls as children of `window`; `program` is the file
  // the task starts.
  TMainWindowSchedule(HWND window, TFontCache& fonts, HFONT font, HFONT boldFont, std::wstring program);

  // The switch's command identifier.
  static constexpr int kSwitchId = 401;
  // Places the controls so that they end at `right`, on a row at `top`.
  void Place(int right, int top, int height);
  void Refresh();
  void SwitchClicked();

  void SetScheduleSwitch(bool on) override;
  void SetScheduleLine(const std::wstring& regular, const std::wstring& bold) override;
  bool ShowScheduleDialog() override;

 private:
  HWND fWindow;
  TFontCache& fFonts;
  HFONT fFont;
  HFONT fBoldFont;
  std::wstring fProgram;
  HWND fSwitch = nullptr;
  HWND fRegular = nullptr;
  HWND fBold = nullptr;
};

}  // namespace kelvara::ui::win32
