/*
 * Drives the schedule dialog from a TScheduleChoice that is kept in step with the view's controls.
 * FormShow fills the run types with Weekly selected and seeds the time from the moment of showing.
 * It then applies the run-type change directly, so the day list and row positions match that
 * selection before Localize sets the captions. The change handlers accept only indexes and times
 * in range; anything else leaves the choice as it was. OK hands the program, the choice and the
 * show time to CreateCleaningTask and closes the dialog with true even when creation fails.
 */
#include "autoclean/uSTask.h"

#include "autoclean/ScheduleStatus.h"
#include "config/LangLookup.h"

namespace kelvara {
namespace {

// Runs Monday first, so weekdayIndex 0 is Monday; each key is also its own fallback text at
// lookup.
const wchar_t* const kWeekdayKeys[kWeekdayCount] = {L"Monday", L"Tuesday",  L"Wednesday", L"Thursday",
                                                    L"Friday", L"Saturday", L"Sunday"};

}  // namespace

TFrmScheduler::TFrmScheduler(TSchedulerView& view, std::wstring program, const TDateParts& now)
    : fView(view), fProgram(std::move(program)), fNow(now) {}

void TFrmScheduler::FormShow() {
  // wcbtypeChange casts the selected index straight to TScheduleType, so this list follows the
  // order stDaily to stLogin.
  const std::vector<std::wstring> types = {
      LangLookup(L"Message", L"Daily", L"Daily"), LangLookup(L"Message", L"Weekly", L"Weekly"),
      LangLookup(L"Message", L"Monthly", L"Monthly"), LangLookup(L"Message", L"Idle", L"Idle"),
      LangLookup(L"Message", L"Login", L"When login")};
  fView.SetRunTypes(types, stWeekly);
  fChoice.hour = fNow.hour;
  fChoice.minute = fNow.minute;
  fView.SetTime(fChoice.hour, fChoice.minute);
  // Run directly so that the choice's type, the day list and the rows agree with the Weekly
  // selection made above.
  wcbtypeChange(stWeekly);
  Localize();
}

void TFrmScheduler::Localize() {
  TSchedulerTexts texts;
  texts.caption = LangLookup(L"Translation", L"FrmScheduler.caption", L"Scheduler");
  texts.hint =
      LangLookup(L"Translation", L"TFrmScheduler.lblHint.caption", L"The schedule task will use Fast Scan mode.");
  texts.typeLabel = LangLookup(L"Translation", L"FrmRegClean.lbltype.caption", L"Select Run Type:");
  texts.dayLabel = LangLookup(L"Translation", L"FrmRegClean.lblweek.caption", L"Select day:");
  texts.timeLabel = LangLookup(L"Translation", L"FrmRegClean.lbltime.caption", L"Time:");
  texts.ok = LangLookup(L"Translation", L"FrmSettings.btnok.caption", L"Ok");
  texts.cancel = LangLookup(L"Translation", L"FrmSettings.btncancel.Caption", L"Cancel");
  fView.SetTexts(texts);
}

void TFrmScheduler::FillWeekdays() {
  std::vector<std::wstring> days;
  for (const wchar_t* key : kWeekdayKeys) days.push_back(LangLookup(L"Message", key, key));
  // Each switch to Weekly resets the day to Monday and discards an earlier pick.
  fChoice.weekdayIndex = 0;
  fView.SetDays(days, 0);
}

void TFrmScheduler::FillMonthDays() {
  std::vector<std::wstring> days;
  for (int day = 1; day <= kMonthDayCount; ++day) days.push_back(std::to_wstring(day));
  // A show date past the last listed day selects the last day; the list index is the day minus
  // one.
  fChoice.dayOfMonth = fNow.day > kMonthDayCount ? kMonthDayCount : fNow.day;
  fView.SetDays(days, fChoice.dayOfMonth - 1);
}

void TFrmScheduler::wcbtypeChange(int index) {
  // An out-of-range index is ignored, and both type and rows keep their values.
  if (index < stDaily || index > stLogin) return;
  fChoice.type = static_cast<TScheduleType>(index);
  // 74 + 24 + 10 = 108 for the spinner and 113 for its label; Daily instead puts them at 74 and
  // 79, in the day row's place.
  const int belowDays = kSchedulerDayRowTop + kSchedulerDayListHeight + kSchedulerTimeRowGap;
  switch (fChoice.type) {
    // Daily hides the day row without refilling the list, so the choice's weekday and month day
    // keep their earlier values.
    case stDaily:
      fRows = {false, true, kSchedulerDayRowTop, kSchedulerDayRowTop + kSchedulerLabelOffset};
      break;
    case stWeekly:
      FillWeekdays();
      fRows = {true, true, belowDays, belowDays + kSchedulerLabelOffset};
      break;
    case stMonthly:
      FillMonthDays();
      fRows = {true, true, belowDays, belowDays + kSchedulerLabelOffset};
      break;
    // Both rows are hidden; the tops still take the below-days values.
    case stIdle:
    case stLogin:
      fRows = {false, false, belowDays, belowDays + kSchedulerLabelOffset};
      break;
  }
  fView.PlaceRows(fRows);
}

void TFrmScheduler::wcbdayChange(int index) {
  // The index is read according to the current type: as a weekday for Weekly, or plus one as a
  // month day for Monthly, so index 4 becomes day 5. Other types ignore it.
  if (fChoice.type == stWeekly && index >= 0 && index < kWeekdayCount) fChoice.weekdayIndex = index;
  if (fChoice.type == stMonthly && index >= 0 && index < kMonthDayCount) fChoice.dayOfMonth = index + 1;
}

void TFrmScheduler::wuptimeChange(int hour, int minute) {
  // An out-of-range time is rejected whole, and both parts keep their old values.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  fChoice.hour = hour;
  fChoice.minute = minute;
}

void TFrmScheduler::btnokClick() {
  // fNow is the time the dialog was shown, not the time of the click.
  const TScheduleCreation made = CreateCleaningTask(fProgram, fChoice, fNow);
  if (!made.created) {
    fView.ShowCreateFailure(LangLookup(L"Message", L"CannotCrTask", L"Can not create schedule task."),
                            made.taskScheduler2);
  }
  // Closes with true after a failure as well, once the message has been shown.
  fView.Close(true);
}

void TFrmScheduler::btncancelClick() { fView.Close(false); }

}  // namespace kelvara
