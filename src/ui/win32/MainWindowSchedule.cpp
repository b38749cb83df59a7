/*
 * Owns the scheduled-cleaning switch and its two-part status line in the main window. The controls
 * are created once in the constructor, and the labels stay empty until SetScheduleLine.
 * RefreshScheduleStatus and OnScheduleSwitch call back through the TScheduleSwitchView overrides
 * to set the check and the texts and to show the dialog.
 */
#include "ui/win32/MainWindowSchedule.h"

#include "config/LangLookup.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/SchedulerDialog.h"

namespace kelvara::ui::win32 {

TMainWindowSchedule::TMainWindowSchedule(HWND window, TFontCache& fonts, HFONT font, HFONT boldFont,
                                         std::wstring program)
    : fWindow(window), fFonts(fonts), fFont(font), fBoldFont(boldFont), fProgram(std::move(program)) {
  fSwitch = CreateControl(window, L"BUTTON", LangLookup(L"Translation", L"FrmKLV.wsw1.caption", L"Scheduled cleaning"),
                          WS_TABSTOP | BS_AUTOCHECKBOX, kSwitchId, fFont);
  fRegular = CreateLabel(window, L"", 0, fFont);
  fBold = CreateLabel(window, L"", 0, fBoldFont);
}

// Lays the row out from right to left: bold text ending at `right`, regular text with a scaled gap
// before it, then the switch 8 scaled units further left. With right 800, bold width 60, regular
// width 100 including its gap, and switch width 120, unscaled, the parts start at 740, 640 and
// 512.
void TMainWindowSchedule::Place(int right, int top, int height) {
  const TLayout layout(fWindow, fFont);
  const TLayout bold(fWindow, fBoldFont);
  const int regularWidth = layout.TextWidth(WindowText(fRegular)) + layout.Scale(5);
  const int boldWidth = bold.TextWidth(WindowText(fBold));
  const int switchWidth = layout.TextWidth(WindowText(fSwitch)) + layout.Scale(24);
  // Centres the one-line labels vertically in the row: height 24 with line height 16 puts them 4
  // below `top`.
  const int textTop = top + (height - layout.LineHeight()) / 2;
  int x = right - boldWidth;
  ::SetWindowPos(fBold, nullptr, x, textTop, boldWidth, layout.LineHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  x -= regularWidth;
  ::SetWindowPos(fRegular, nullptr, x, textTop, regularWidth, layout.LineHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  x -= switchWidth + layout.Scale(8);
  ::SetWindowPos(fSwitch, nullptr, x, top, switchWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainWindowSchedule::Refresh() { RefreshScheduleStatus(*this); }

void TMainWindowSchedule::SwitchClicked() {
  // BS_AUTOCHECKBOX has already toggled the box, so the check read here is the new state.
  OnScheduleSwitch(*this, ::SendMessageW(fSwitch, BM_GETCHECK, 0, 0) == BST_CHECKED);
}

void TMainWindowSchedule::SetScheduleSwitch(bool on) {
  ::SendMessageW(fSwitch, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TMainWindowSchedule::SetScheduleLine(const std::wstring& regular, const std::wstring& bold) {
  SetWindowTextIfChanged(fRegular, regular);
  SetWindowTextIfChanged(fBold, bold);
  // The widths follow the texts: the owner lays the row out again.
  RECT client{};
  ::GetClientRect(fWindow, &client);
  ::SendMessageW(fWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

bool TMainWindowSchedule::ShowScheduleDialog() {
  TWin32SchedulerDialog dialog(fFonts, fProgram);
  return dialog.ShowModal(fWindow) == IDOK;
}

}  // namespace kelvara::ui::win32
