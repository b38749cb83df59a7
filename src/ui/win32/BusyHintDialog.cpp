/*
 * Runs a TSystemRestoreWorker behind a small modal hint. ShowModal calls CreateDialogWindow, which
 * sizes the centred text and the moving bar, makes a posting message target for the window and
 * starts the worker. The worker's WM_CLOSE carrying kHintCloseMark ends the modal loop, and its
 * wParam becomes Run's result. Any other WM_CLOSE is swallowed, so the user cannot close the hint.
 */
#include "ui/win32/BusyHintDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "config/LanguageSettings.h"
#include "repair/USysRestoreFuns.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/WindowMessageTarget.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kHintClass[] = L"TFrmHint";

}  // namespace

TWin32BusyHint::TWin32BusyHint(TFontCache& fonts, TWorkType workType, std::int64_t sequenceNumber, std::wstring text)
    : fFonts(fonts), fWorkType(workType), fSequenceNumber(sequenceNumber), fText(std::move(text)) {}

TWin32BusyHint::~TWin32BusyHint() = default;

std::int32_t TWin32BusyHint::Run(HWND owner) {
  ShowModal(owner);
  // Still -1 when the modal loop ended without the worker's close request.
  return fErrorCode;
}

void TWin32BusyHint::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kHintClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kHintClass, L"Kelvara", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, CW_USEDEFAULT, CW_USEDEFAULT, 300,
                 120, owner);
  const HWND window = Handle();
  const HFONT font = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  const HWND text = CreateLabel(window, fText, 0, font, SS_CENTER);
  const HWND bar = CreateControl(window, PROGRESS_CLASSW, L"", PBS_MARQUEE, 0, font);
  ::SendMessageW(bar, PBM_SETMARQUEE, TRUE, 30);
  const TLayout layout(window, font);
  const int margin = layout.X(10);
  // At least X(160) wide, wider when the text plus X(8) of room needs it.
  const int width = std::max(layout.X(160), layout.TextWidth(fText) + layout.X(8));
  ::SetWindowPos(text, nullptr, margin, margin, width, layout.LineHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  const int barTop = margin + layout.LineHeight() + layout.Y(6);
  ::SetWindowPos(bar, nullptr, margin, barTop, width, layout.Y(8), SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceOverOwner(width + 2 * margin, barTop + layout.Y(8) + margin);
  // Both the target and the worker are made only once the window exists, because the worker posts
  // its close request to this window.
  fTarget = std::make_unique<TPostMessageTarget>(window);
  fWorker = std::make_unique<TSystemRestoreWorker>(fWorkType, kRestorePointDescription, fTarget.get(), fSequenceNumber);
  fWorker->Start();
}

LRESULT TWin32BusyHint::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    if (lParam == kHintCloseMark) {
      // The worker's wParam is kept as a 32-bit error code.
      fErrorCode = static_cast<std::int32_t>(wParam);
      EndModal(IDOK);
    }
    return 0;
  }
  // The wait cursor shows over the client area for as long as the hint is open.
  if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    return TRUE;
  }
  return TModalDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
