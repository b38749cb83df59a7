// The Win32 view of the result notice TFrmNotice: a borderless, top-most,
// per-pixel-alpha layered window. Every paint draws the background, the
// texts and the close button into a 32-bit premultiplied bitmap and hands
// it to UpdateLayeredWindow at full constant opacity. GDI text clears the
// alpha byte of the pixels it draws, so the alpha of the whole picture is
// set again after drawing (the notice is opaque throughout).
#pragma once

#include <windows.h>

#include <cstdint>

#include "autoclean/UNotice.h"
#include "ui/win32/UiHandles.h"
#include "ui/win32/Window.h"

namespace kelvara::ui::win32 {

class TWin32NoticeWindow final : public TWindow, public TNoticeView {
 public:
  TWin32NoticeWindow();

  // Shows the notice at the bottom right of the work area and returns when
  // it is closed (by its button or its timer).
  void ShowModal(std::int64_t totalErrors, std::int32_t cleanErrors);

  int TextWidth(const std::wstring& text, bool bold) override;
  void Paint() override;
  void SetHandCursor(bool hand) override;
  void BeginDrag() override;
  void OpenAddress(const std::wstring& address) override;
  void StartTimer(unsigned milliseconds) override;
  void Close() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawPicture(HDC dc);

  TFrmNotice fState;
  FontHandle fFont;
  FontHandle fBoldFont;
  bool fHand = false;
  bool fClosed = false;
};

}  // namespace kelvara::ui::win32
