/*
 * Drives the scheduler dialog through a recording view that keeps every value the dialog pushes,
 * so each test can read back what would be on screen. Each test makes a test::SchedulerPlatform
 * before the dialog, and that platform's scheduler records registrations and calls. FormShow runs
 * before any change handler or button click, because it is what fills the view. The cases cover
 * the first choices shown, the layout and day list of each run type, what OK and Cancel register,
 * and how a failed creation is reported.
 */
#include <gtest/gtest.h>

#include "autoclean/RecordingScheduler.h"
#include "autoclean/uSTask.h"

namespace kelvara {
namespace {

// Fake view: each setter overwrites its field, except PlaceRows and ShowCreateFailure, which
// append, so a test can read the latest layout with placed.back() and count the failures shown.
class RecordingSchedulerView final : public TSchedulerView {
 public:
  TSchedulerTexts texts;
  std::vector<std::wstring> types, days;
  // -1 marks a value the dialog has not set yet, so a missing call shows as a wrong value.
  int selectedType = -1, selectedDay = -1, hour = -1, minute = -1;
  std::vector<TSchedulerRows> placed;
  std::vector<std::pair<std::wstring, bool>> failures;
  // Empty until Close is called; then true for a close with OK and false for Cancel.
  std::optional<bool> closed;

  void SetTexts(const TSchedulerTexts& t) override { texts = t; }
  void SetRunTypes(const std::vector<std::wstring>& items, int selected) override {
    types = items;
    selectedType = selected;
  }
  void SetDays(const std::vector<std::wstring>& items, int selected) override {
    days = items;
    selectedDay = selected;
  }
  void SetTime(int h, int m) override {
    hour = h;
    minute = m;
  }
  void PlaceRows(const TSchedulerRows& rows) override { placed.push_back(rows); }
  void ShowCreateFailure(const std::wstring& text, bool errorDialog) override {
    failures.emplace_back(text, errorDialog);
  }
  void Close(bool ok) override { closed = ok; }
};

const std::wstring kExe = L"C:\\Program Files\\Kelvara\\Kelvara.exe";

TEST(SchedulerDialog, ShowsWeeklyOnMondayAtTheCurrentTime) {
  test::SchedulerPlatform machine;
  RecordingSchedulerView view;
  TFrmScheduler dialog(view, kExe, {2026, 12, 13, 9, 41});
  dialog.FormShow();
  EXPECT_EQ(view.types, (std::vector<std::wstring>{L"Daily", L"Weekly", L"Monthly", L"Idle", L"When login"}));
  // Weekly, at index 1 of the run types, is preselected, and the day list starts with Monday
  // chosen at index 0.
  EXPECT_EQ(view.selectedType, 1);
  EXPECT_EQ(view.days, (std::vector<std::wstring>{L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday",
                                                  L"Saturday", L"Sunday"}));
  EXPECT_EQ(view.selectedDay, 0);
  EXPECT_EQ(view.hour, 9);
  EXPECT_EQ(view.minute, 41);
  EXPECT_EQ(view.texts.caption, L"Scheduler");
  EXPECT_EQ(view.texts.hint, L"The schedule task will use Fast Scan mode.");
  EXPECT_EQ(view.texts.typeLabel, L"Select Run Type:");
  EXPECT_EQ(view.texts.dayLabel, L"Select day:");
  EXPECT_EQ(view.texts.timeLabel, L"Time:");
  EXPECT_EQ(view.texts.ok, L"Ok");
  EXPECT_EQ(view.texts.cancel, L"Cancel");
}

TEST(SchedulerDialog, RowsAndDaysOfEachRunType) {
  // Row top expected for every type but daily: 10 below the bottom of the day list.
  const int below = kSchedulerDayRowTop + kSchedulerDayListHeight + 10;
  struct Case {
    int day;  // today's day of the month
    TScheduleType type;
    TSchedulerRows rows;
    std::size_t dayCount;
    int selectedDay;
  };
  // Monthly lists 30 days and selects today's day minus one: day 13 gives index 12, and day 31
  // falls back to index 29, the last entry. Every other type keeps the seven weekdays with Monday
  // selected.
  const Case cases[] = {
      {13, stDaily, {false, true, kSchedulerDayRowTop, kSchedulerDayRowTop + 5}, 7, 0},
      {13, stWeekly, {true, true, below, below + 5}, 7, 0},
      {13, stMonthly, {true, true, below, below + 5}, 30, 12},
      {31, stMonthly, {true, true, below, below + 5}, 30, 29},
      {13, stIdle, {false, false, below, below + 5}, 7, 0},
      {13, stLogin, {false, false, below, below + 5}, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " on day " << c.day);
    test::SchedulerPlatform machine;
    RecordingSchedulerView view;
    TFrmScheduler dialog(view, kExe, {2026, 12, c.day, 9, 41});
    dialog.FormShow();
    dialog.wcbtypeChange(c.type);
    EXPECT_EQ(view.placed.back(), c.rows);
    EXPECT_EQ(view.days.size(), c.dayCount);
    EXPECT_EQ(view.selectedDay, c.selectedDay);
  }
}

TEST(SchedulerDialog, OkCreatesTheChosenTaskCancelCreatesNothing) {
  test::SchedulerPlatform machine;
  RecordingSchedulerView view;
  TFrmScheduler dialog(view, kExe, {2026, 12, 13, 9, 41});
  dialog.FormShow();
  dialog.wcbtypeChange(stMonthly);
  // Index 11 of the monthly list; the registered trigger keeps the dialog's date but takes the
  // time set on the next line.
  dialog.wcbdayChange(11);
  dialog.wuptimeChange(7, 5);
  dialog.btnokClick();
  EXPECT_EQ(view.closed, true);
  EXPECT_TRUE(view.failures.empty());
  ASSERT_EQ(machine.scheduler->registered.size(), 1u);
  EXPECT_EQ(machine.scheduler->registered[0].trigger.daysOfMonth, 2048);
  EXPECT_EQ(machine.scheduler->registered[0].trigger.startBoundary, L"2026-12-13T07:05:00");

  // A fresh platform and view for the cancel path, so its empty call list can only come from the
  // second dialog.
  test::SchedulerPlatform other;
  RecordingSchedulerView cancelled;
  TFrmScheduler second(cancelled, kExe, {2026, 12, 13, 9, 41});
  second.FormShow();
  second.btncancelClick();
  EXPECT_EQ(cancelled.closed, false);
  EXPECT_TRUE(other.scheduler->calls.empty());
}

TEST(SchedulerDialog, AFailedCreationIsShownAndStillClosesWithOk) {
  // The same failure on two OS major versions: the text is identical, only major 10 asks for an
  // error dialog, and either way the dialog still closes with OK.
  for (const unsigned major : {10u, 6u}) {
    SCOPED_TRACE(major);
    test::SchedulerPlatform machine(major);
    machine.scheduler->reachable = false;
    machine.scheduler->jobAnswer = {false, false};
    RecordingSchedulerView view;
    TFrmScheduler dialog(view, kExe, {2026, 12, 13, 9, 41});
    dialog.FormShow();
    dialog.btnokClick();
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], std::make_pair(std::wstring(L"Can not create schedule task."), major == 10));
    EXPECT_EQ(view.closed, true);
  }
}

}  // namespace
}  // namespace kelvara
