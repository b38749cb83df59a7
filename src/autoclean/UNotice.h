// The result notice of the automatic run: a 290 x 170 always-on-top
// window at the bottom right of the work area with the title, the number
// of errors found and the number cleaned, a close button (normal, hover
// and pressed images), two link areas (share and like pages), dragging
// anywhere else, and a 10 second timer that closes it. The state decides
// the layout and reacts to the mouse; the view paints and moves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvara {

inline constexpr int kNoticeWidth = 290;
inline constexpr int kNoticeHeight = 170;
inline constexpr int kNoticeCloseSize = 16;  // one image of the close button's strip
inline constexpr int kNoticeLinkSize = 18;
inline constexpr unsigned kNoticeTimerMs = 10000;
// Colours as 0x00BBGGRR.
inline constexpr std::uint32_t kNoticeTextColor = 0x00383838;    // RGB(56, 56, 56)
inline constexpr std::uint32_t kNoticeNumberColor = 0x0004B714;  // RGB(20, 183, 4)
inline constexpr wchar_t kNoticeTwitterAddress[] =
    L"https://twitter.com/intent/tweet?text=Kelvara%20cleaned%20my%20registry";
inline constexpr wchar_t kNoticeFacebookAddress[] =
    L"https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fkelvara.com";

struct TNoticeRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  [[nodiscard]] bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const TNoticeRect&) const = default;
};

// One text of the notice, drawn left-aligned in `rect` (cut with an
// ellipsis when too long) in the form's font, Tahoma 8 points.
struct TNoticeText {
  std::wstring text;
  TNoticeRect rect;
  bool bold = false;
  std::uint32_t color = kNoticeTextColor;
  bool operator==(const TNoticeText&) const = default;
};

class TNoticeView {
 public:
  virtual ~TNoticeView() = default;
  // The width of a text in the form's font, regular or bold.
  virtual int TextWidth(const std::wstring& text, bool bold) = 0;
  // Paints the background, the texts and the close button's image (0
  // normal, 1 hover, 2 pressed) into the window.
  virtual void Paint() = 0;
  virtual void SetHandCursor(bool hand) = 0;
  // Moves the window with the mouse while the left button stays down.
  virtual void BeginDrag() = 0;
  virtual void OpenAddress(const std::wstring& address) = 0;
  virtual void StartTimer(unsigned milliseconds) = 0;
  virtual void Close() = 0;
};

class TFrmNotice {
 public:
  explicit TFrmNotice(TNoticeView& view);

  std::int64_t TotalErrors = 0;  // findings handed to the cleaner
  std::int32_t CleanErrors = 0;  // findings removed

  const TNoticeRect BtnRect{kNoticeWidth - 6 - kNoticeCloseSize, 2, kNoticeWidth - 6, 2 + kNoticeCloseSize};
  // Over the share and like icons of the background, lower right.
  const TNoticeRect TWRect{226, 142, 226 + kNoticeLinkSize, 142 + kNoticeLinkSize};
  const TNoticeRect FaREct{250, 142, 250 + kNoticeLinkSize, 142 + kNoticeLinkSize};

  // Clears the hover and pressed states, paints and starts the timer.
  void FormShow();
  void tmr1Timer();
  void FormMouseMove(int x, int y);
  void FormMouseDown(int x, int y);
  void FormMouseUp(int x, int y);

  // The texts in drawing order.
  [[nodiscard]] std::vector<TNoticeText> Texts();
  // The close button's image: 0 normal, 1 hover, 2 pressed.
  [[nodiscard]] int CloseImage() const;

 private:
  enum class TArea { None, Close, Twitter, Facebook };
  [[nodiscard]] TArea AreaAt(int x, int y) const;

  TNoticeView& fView;
  TArea fHover = TArea::None;
  TArea fPressed = TArea::None;
};

}  // namespace kelvara
