// The schedule dialog: the run type (Daily, Weekly, Monthly, Idle, When
// login), the day (a weekday, or a day of the month 1 to 30) and the time;
// OK creates the cleaning task with the scheduler interface of this
// Windows version and closes the dialog, also when the creation failed
// (the failure is shown first, and the status shows the switch off).
#pragma once

#include <string>
#include <vector>

#include "autoclean/ScheduleBuilders.h"

namespace kelvara {

// Where the rows sit: the day row below the run-type row, and the time row
// 10 pixels below the day list, or in the day row's place when there is no
// day to choose. The time label sits 5 pixels below the spinner's top.
inline constexpr int kSchedulerDayRowTop = 74;
inline constexpr int kSchedulerDayListHeight = 24;
inline constexpr int kSchedulerTimeRowGap = 10;
inline constexpr int kSchedulerLabelOffset = 5;

struct TSchedulerTexts {
  std::wstring caption, hint, typeLabel, dayLabel, timeLabel, ok, cancel;
};

struct TSchedulerRows {
  bool dayRow = true;
  bool timeRow = true;
  int timeTop = 0;       // the spinner's top
  int timeLabelTop = 0;  // its label's top
  bool operator==(const TSchedulerRows&) const = default;
};

class TSchedulerView {
 public:
  virtual ~TSchedulerView() = default;
  virtual void SetTexts(const TSchedulerTexts& texts) = 0;
  virtual void SetRunTypes(const std::vector<std::wstring>& items, int selected) = 0;
  virtual void SetDays(const std::vector<std::wstring>& items, int selected) = 0;
  virtual void SetTime(int hour, int minute) = 0;
  virtual void PlaceRows(const TSchedulerRows& rows) = 0;
  // The creation failed: an error dialog with OK (Task Scheduler 2.0), or a
  // message box titled "Information" (1.0).
  virtual void ShowCreateFailure(const std::wstring& text, bool errorDialog) = 0;
  virtual void Close(bool ok) = 0;
};

class TFrmScheduler {
 public:
  // `program` is the file the task starts; `now` the local date and time
  // at the dialog's show.
  TFrmScheduler(TSchedulerView& view, std::wstring program, const TDateParts& now);

  void FormShow();
  void Localize();
  void wcbtypeChange(int index);
  void wcbdayChange(int index);
  void wuptimeChange(int hour, int minute);
  void btnokClick();
  void btncancelClick();

  // The choice as the dialog shows it now.
  [[nodiscard]] const TScheduleChoice& Choice() const { return fChoice; }
  [[nodiscard]] const TSchedulerRows& Rows() const { return fRows; }

 private:
  void FillWeekdays();
  void FillMonthDays();

  TSchedulerView& fView;
  std::wstring fProgram;
  TDateParts fNow;
  TScheduleChoice fChoice;
  TSchedulerRows fRows;
};

}  // namespace kelvara
