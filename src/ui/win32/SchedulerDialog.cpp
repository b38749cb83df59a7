/*
 * Builds the modal window for scheduling a program run: a run-type list, a day list and a time
 * picker, each with a label, plus a hint and OK and Cancel buttons. fState is constructed with
 * this window and the program; HandleMessage passes each combo selection, time change and button
 * press to it, while SetTexts, SetRunTypes, SetDays, SetTime, PlaceRows, ShowCreateFailure and
 * Close are the calls that update or end the window. CreateDialogWindow creates and places every
 * control before calling fState.FormShow, and sizes the buttons only afterwards from the text they
 * then hold.
 */
#include "ui/win32/SchedulerDialog.h"

#include <commctrl.h>

#include "config/DateTime.h"
#include "config/LangLookup.h"
#include "config/LanguageSettings.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kSchedulerClass[] = L"TFrmScheduler";
constexpr int kTypeId = 301;
constexpr int kDayId = 302;
constexpr int kTimeId = 303;
// The dialog's client width and the column of the lists, in pixels at 96 DPI.
constexpr int kClientWidth = 320;
constexpr int kListLeft = 120;
constexpr int kButtonsTop = 176;

void Place(HWND control, int x, int y, int width, int height) {
  ::SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TWin32SchedulerDialog::TWin32SchedulerDialog(TFontCache& fonts, const std::wstring& program)
    : fFonts(fonts), fState(*this, program, DecodeDateTime(Now())) {}

void TWin32SchedulerDialog::CreateDialogWindow(HWND owner) {
  // Registers the date-time picker class, which the fTime control needs.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_DATE_CLASSES};
  ::InitCommonControlsEx(&classes);
  RegisterWindowClass(kSchedulerClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kSchedulerClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT,
                 CW_USEDEFAULT, CW_USEDEFAULT, 340, 260, owner);
  const HWND window = Handle();
  fFont = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  fHint = CreateLabel(window, L"", 0, fFont);
  fTypeLabel = CreateLabel(window, L"", 0, fFont);
  fType = CreateControl(window, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kTypeId, fFont);
  fDayLabel = CreateLabel(window, L"", 0, fFont);
  fDay = CreateControl(window, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kDayId, fFont);
  fTimeLabel = CreateLabel(window, L"", 0, fFont);
  fTime = CreateControl(window, DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN, kTimeId, fFont);
  ::SendMessageW(fTime, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HH:mm"));
  fOk = CreateControl(window, L"BUTTON", L"", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, fFont);
  fCancel = CreateButton(window, L"", IDCANCEL, fFont);
  const TLayout layout(window, fFont);
  const int margin = layout.Scale(12);
  // The labels share the day list's row height and are moved down by kSchedulerLabelOffset to line
  // up with their lists.
  const int rowHeight = layout.Scale(kSchedulerDayListHeight);
  Place(fHint, margin, margin, layout.Scale(kClientWidth) - 2 * margin, layout.LineHeight() * 2);
  Place(fTypeLabel, margin, layout.Scale(44 + kSchedulerLabelOffset), layout.Scale(kListLeft) - margin, rowHeight);
  // A drop-down combo's height includes its open list, hence 200 scaled pixels rather than one
  // row.
  Place(fType, layout.Scale(kListLeft), layout.Scale(44), layout.Scale(150), layout.Scale(200));
  Place(fDayLabel, margin, layout.Scale(kSchedulerDayRowTop + kSchedulerLabelOffset), layout.Scale(kListLeft) - margin,
        rowHeight);
  Place(fDay, layout.Scale(kListLeft), layout.Scale(kSchedulerDayRowTop), layout.Scale(150), layout.Scale(240));
  // FormShow runs once every control exists and before the buttons are measured, so their width
  // fits the texts shown after it.
  fState.FormShow();
  // Both buttons take the Cancel text's width; OK sits one width plus 6 scaled pixels left of
  // Cancel.
  const int buttonWidth = layout.ButtonWidth(WindowText(fCancel));
  const int right = layout.Scale(kClientWidth) - margin;
  Place(fCancel, right - buttonWidth, layout.Scale(kButtonsTop), buttonWidth, layout.ButtonHeight());
  Place(fOk, right - 2 * buttonWidth - layout.Scale(6), layout.Scale(kButtonsTop), buttonWidth, layout.ButtonHeight());
  // The client area is kClientWidth wide and reaches one margin below the buttons.
  PlaceOverOwner(layout.Scale(kClientWidth), layout.Scale(kButtonsTop) + layout.ButtonHeight() + margin);
}

void TWin32SchedulerDialog::SetTexts(const TSchedulerTexts& texts) {
  ::SetWindowTextW(Handle(), texts.caption.c_str());
  SetWindowTextIfChanged(fHint, texts.hint);
  SetWindowTextIfChanged(fTypeLabel, texts.typeLabel);
  SetWindowTextIfChanged(fDayLabel, texts.dayLabel);
  SetWindowTextIfChanged(fTimeLabel, texts.timeLabel);
  SetWindowTextIfChanged(fOk, texts.ok);
  SetWindowTextIfChanged(fCancel, texts.cancel);
}

void TWin32SchedulerDialog::SetRunTypes(const std::vector<std::wstring>& items, int selected) {
  FillComboBox(fType, items, selected);
}

void TWin32SchedulerDialog::SetDays(const std::vector<std::wstring>& items, int selected) {
  FillComboBox(fDay, items, selected);
}

void TWin32SchedulerDialog::SetTime(int hour, int minute) {
  // The picker holds a full date, so today's date is kept and only hour and minute are replaced,
  // with seconds zero.
  SYSTEMTIME time{};
  ::GetLocalTime(&time);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = 0;
  ::SendMessageW(fTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void TWin32SchedulerDialog::PlaceRows(const TSchedulerRows& rows) {
  const TLayout layout(Handle(), fFont);
  const int margin = layout.Scale(12);
  ::ShowWindow(fDayLabel, rows.dayRow ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(fDay, rows.dayRow ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(fTimeLabel, rows.timeRow ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(fTime, rows.timeRow ? SW_SHOWNA : SW_HIDE);
  // Rows are shown with SW_SHOWNA so no control is activated; the time row is moved to the tops
  // given in the rows, scaled from 96-DPI pixels.
  Place(fTimeLabel, margin, layout.Scale(rows.timeLabelTop), layout.Scale(kListLeft) - margin,
        layout.Scale(kSchedulerDayListHeight));
  Place(fTime, layout.Scale(kListLeft), layout.Scale(rows.timeTop), layout.Scale(90),
        layout.Scale(kSchedulerDayListHeight));
}

void TWin32SchedulerDialog::ShowCreateFailure(const std::wstring& text, bool errorDialog) {
  // errorDialog picks the program's error dialog; otherwise a system information box titled with
  // the translated "Information", which falls back to that word.
  if (errorDialog) {
    ShowMessageDialog(Handle(), mtError, text, mbOK);
    return;
  }
  const std::wstring title = LangLookup(L"Translation", L"Information", L"Information");
  ::MessageBoxW(Handle(), text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
}

// OK ends the modal run with IDOK, anything else with IDCANCEL.
void TWin32SchedulerDialog::Close(bool ok) { EndModal(ok ? IDOK : IDCANCEL); }

LRESULT TWin32SchedulerDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kTypeId:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            // CB_GETCURSEL gives the new index, or CB_ERR (-1) when nothing is selected.
            fState.wcbtypeChange(static_cast<int>(::SendMessageW(fType, CB_GETCURSEL, 0, 0)));
          }
          return 0;
        case kDayId:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            fState.wcbdayChange(static_cast<int>(::SendMessageW(fDay, CB_GETCURSEL, 0, 0)));
          }
          return 0;
        // The buttons only notify the state; ending the dialog is left to Close.
        case IDOK:
          fState.btnokClick();
          return 0;
        case IDCANCEL:
          fState.btncancelClick();
          return 0;
        default:
          break;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only the picker's change notifications reach the state, as hour and minute.
      if (header->idFrom == kTimeId && header->code == DTN_DATETIMECHANGE) {
        const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
        fState.wuptimeChange(change->st.wHour, change->st.wMinute);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  // Everything not handled above, including other commands and notifications, goes to the base
  // dialog.
  return TModalDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
