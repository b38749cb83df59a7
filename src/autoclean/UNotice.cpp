/*
 * Keeps the notice's hover and pressed state and turns mouse and timer events into paints, cursor
 * changes, drags, link openings or closing, all through the view. FormShow resets both states,
 * paints and starts the timer, and the timer's tick closes the window. A mouse down either records
 * the area it hit or starts a drag. A mouse up acts only when it is released over the area it was
 * pressed on. Texts lays out the title and two lines that each pair a number with a label.
 */
#include "autoclean/UNotice.h"

#include "config/LangLookup.h"

namespace kelvara {
namespace {

constexpr int kTextLeft = 55;
constexpr int kLineHeight = 14;
constexpr int kNumberGap = 2;

}  // namespace

TFrmNotice::TFrmNotice(TNoticeView& view) : fView(view) {}

void TFrmNotice::FormShow() {
  fHover = TArea::None;
  fPressed = TArea::None;
  fView.SetHandCursor(false);
  fView.Paint();
  fView.StartTimer(kNoticeTimerMs);
}

void TFrmNotice::tmr1Timer() { fView.Close(); }

// Contains is half-open, so a point on a rectangle's right or bottom edge counts as outside it.
TFrmNotice::TArea TFrmNotice::AreaAt(int x, int y) const {
  if (BtnRect.Contains(x, y)) return TArea::Close;
  if (TWRect.Contains(x, y)) return TArea::Twitter;
  if (FaREct.Contains(x, y)) return TArea::Facebook;
  return TArea::None;
}

// A press that has moved off the button shows the normal image, not hover: pressed Close with
// hover None gives 0, and hover Close with nothing pressed gives 1.
int TFrmNotice::CloseImage() const {
  if (fPressed == TArea::Close) return fHover == TArea::Close ? 2 : 0;
  return fHover == TArea::Close ? 1 : 0;
}

void TFrmNotice::FormMouseMove(int x, int y) {
  const TArea now = AreaAt(x, y);
  if (now == fHover) return;
  // The image is read before fHover changes, so a repaint happens only when the button's look
  // changes; moving from one link to the other changes only the cursor.
  const int image = CloseImage();
  fHover = now;
  fView.SetHandCursor(now == TArea::Twitter || now == TArea::Facebook);
  if (CloseImage() != image) fView.Paint();
}

void TFrmNotice::FormMouseDown(int x, int y) {
  fHover = AreaAt(x, y);
  // A press on empty space drags the window and leaves fPressed untouched.
  if (fHover == TArea::None) {
    fView.BeginDrag();
    return;
  }
  fPressed = fHover;
  // Only the close button has a pressed image, so a press on a link does not repaint.
  if (fPressed == TArea::Close) fView.Paint();
}

void TFrmNotice::FormMouseUp(int x, int y) {
  const TArea pressed = fPressed;
  // The image is captured before the press is cleared so the check below sees the pressed image
  // give way to hover or normal.
  const int image = CloseImage();
  fPressed = TArea::None;
  fHover = AreaAt(x, y);
  // Releasing away from the pressed area cancels the action.
  if (pressed == TArea::None || pressed != fHover) {
    if (CloseImage() != image) fView.Paint();
    return;
  }
  switch (pressed) {
    case TArea::Close:
      fView.Close();
      break;
    case TArea::Twitter:
      fView.OpenAddress(kNoticeTwitterAddress);
      break;
    case TArea::Facebook:
      fView.OpenAddress(kNoticeFacebookAddress);
      break;
    case TArea::None:
      break;
  }
}

std::vector<TNoticeText> TFrmNotice::Texts() {
  const int right = BtnRect.right;
  std::vector<TNoticeText> texts;
  texts.push_back({LangLookup(L"AutoClean", L"Title", L"Congratulations!"),
                   {kTextLeft, 50, right, 50 + kLineHeight},
                   true,
                   kNoticeTextColor});
  const auto numberLine = [&](const std::wstring& number, const std::wstring& label, int top) {
    // The number is measured in bold because it is drawn bold; a 20-pixel number puts its label at
    // 55 + 20 + 2 = 77.
    const int numberRight = kTextLeft + fView.TextWidth(number, true);
    texts.push_back({number, {kTextLeft, top, right, top + kLineHeight}, true, kNoticeNumberColor});
    texts.push_back({label, {numberRight + kNumberGap, top, right, top + kLineHeight}, false, kNoticeTextColor});
  };
  numberLine(std::to_wstring(TotalErrors), LangLookup(L"AutoClean", L"ErrorsFound", L"errors found."), 80);
  numberLine(std::to_wstring(CleanErrors), LangLookup(L"AutoClean", L"ErrorsFixed", L"errors have been cleaned."), 110);
  return texts;
}

}  // namespace kelvara
