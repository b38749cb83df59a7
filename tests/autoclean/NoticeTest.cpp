/*
 * Drives the notice form through a fake view that records each request as a string, so layout,
 * mouse handling and showing can be checked without a real window. The layout test compares the
 * computed text rectangles, the mouse test replays move, down and up sequences and checks the
 * close-button image index and the recorded calls after each one, and the show test checks that
 * showing resets the button and that the timer closes the form.
 */
#include "autoclean/UNotice.h"

#include <gtest/gtest.h>

namespace kelvara {
namespace {

// Records what the notice asks of its window; every character is 6 pixels
// wide, 7 in bold.
class RecordingNoticeView final : public TNoticeView {
 public:
  std::vector<std::wstring> calls;
  // Fixed widths make the layout numbers exact: a bold "5" is 7 pixels, so "errors found." starts
  // at 55 + 7 + 2 = 64.
  int TextWidth(const std::wstring& text, bool bold) override { return static_cast<int>(text.size()) * (bold ? 7 : 6); }
  void Paint() override { calls.push_back(L"paint"); }
  void SetHandCursor(bool hand) override { calls.push_back(hand ? L"hand" : L"arrow"); }
  void BeginDrag() override { calls.push_back(L"drag"); }
  void OpenAddress(const std::wstring& address) override { calls.push_back(L"open " + address); }
  void StartTimer(unsigned ms) override { calls.push_back(L"timer " + std::to_wstring(ms)); }
  void Close() override { calls.push_back(L"close"); }
};

TEST(Notice, LayoutOfTheTexts) {
  RecordingNoticeView view;
  TFrmNotice notice(view);
  notice.TotalErrors = 5;
  notice.CleanErrors = 4;
  // The close button is a 16 by 16 square near the top right corner.
  EXPECT_EQ(notice.BtnRect, (TNoticeRect{268, 2, 284, 18}));
  const std::vector<TNoticeText> expected = {
      {L"Congratulations!", {55, 50, 284, 64}, true, 0x00383838},
      {L"5", {55, 80, 284, 94}, true, 0x0004B714},
      {L"errors found.", {64, 80, 284, 94}, false, 0x00383838},
      {L"4", {55, 110, 284, 124}, true, 0x0004B714},
      {L"errors have been cleaned.", {64, 110, 284, 124}, false, 0x00383838},
  };
  EXPECT_EQ(notice.Texts(), expected);
  notice.TotalErrors = 1234;
  // "1234" in bold is 28 pixels wide, so the following text moves right to 55 + 28 + 2 = 85.
  EXPECT_EQ(notice.Texts()[2].rect.left, 55 + 4 * 7 + 2);
}

TEST(Notice, MouseStatesOfCloseButtonLinksAndDrag) {
  struct Step {
    const char* event;  // "move", "down", "up"
    int x, y;
    int image;
    std::vector<std::wstring> calls;
  };
  const TNoticeRect close{268, 2, 284, 18};
  // A point 4 pixels inside the close button's top-left corner.
  const int cx = close.left + 4, cy = close.top + 4;
  const std::wstring twitter = std::wstring(L"open ") + kNoticeTwitterAddress;
  const std::wstring facebook = std::wstring(L"open ") + kNoticeFacebookAddress;
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Image 0 is the normal button, 1 hovered and 2 pressed. The links sit at y 150, x 230 for one
  // and x 255 for the other. A link opens only when the press and the release land on the same
  // link, and a press anywhere else starts a drag.
  const Case cases[] = {
      {"hover, press and release on the close button",
       {{"move", cx, cy, 1, {L"arrow", L"paint"}}, {"down", cx, cy, 2, {L"paint"}}, {"up", cx, cy, 1, {L"close"}}}},
      {"release elsewhere restores the normal image",
       {{"down", cx, cy, 2, {L"paint"}}, {"move", 100, 100, 0, {L"arrow", L"paint"}}, {"up", 100, 100, 0, {}}}},
      {"links show the hand and open their page",
       {{"move", 230, 150, 0, {L"hand"}},
        {"down", 230, 150, 0, {}},
        {"up", 230, 150, 0, {twitter}},
        {"move", 255, 150, 0, {L"hand"}},
        {"down", 255, 150, 0, {}},
        {"up", 255, 150, 0, {facebook}},
        {"move", 100, 150, 0, {L"arrow"}}}},
      {"a press on a link released on the other opens nothing", {{"down", 230, 150, 0, {}}, {"up", 255, 150, 0, {}}}},
      {"anywhere else drags", {{"down", 20, 140, 0, {L"drag"}}, {"up", 20, 140, 0, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh view and notice for each case, so no hover or press state carries over.
    RecordingNoticeView view;
    TFrmNotice notice(view);
    for (const Step& step : c.steps) {
      // Cleared before each step, so each step's expected list holds only the calls that step
      // made.
      view.calls.clear();
      const std::string event = step.event;
      if (event == "move") notice.FormMouseMove(step.x, step.y);
      if (event == "down") notice.FormMouseDown(step.x, step.y);
      if (event == "up") notice.FormMouseUp(step.x, step.y);
      EXPECT_EQ(notice.CloseImage(), step.image) << step.event << " " << step.x << "," << step.y;
      EXPECT_EQ(view.calls, step.calls) << step.event << " " << step.x << "," << step.y;
    }
  }
}

TEST(Notice, ShowClearsStatesPaintsAndStartsTheTenSecondTimer) {
  RecordingNoticeView view;
  TFrmNotice notice(view);
  // Hover and press first, so the button is in its pressed state and the reset done by FormShow
  // can be seen.
  notice.FormMouseMove(270, 4);
  notice.FormMouseDown(270, 4);
  view.calls.clear();
  notice.FormShow();
  EXPECT_EQ(notice.CloseImage(), 0);
  EXPECT_EQ(view.calls, (std::vector<std::wstring>{L"arrow", L"paint", L"timer 10000"}));
  view.calls.clear();
  // The timer firing is expected to close the notice.
  notice.tmr1Timer();
  EXPECT_EQ(view.calls, (std::vector<std::wstring>{L"close"}));
}

}  // namespace
}  // namespace kelvara
