/*
 * Shows one backup or restore run of TFrm_br in a modal window. Run fills the state's folder, file
 * name and direction, then ShowModal calls CreateDialogWindow, which builds and lays out the
 * controls and calls FormShow. From then on the state drives the window through the view methods
 * and gives the worker ThreadTarget. The worker's WM_BACKTHREAD and WM_BACKTHREADEND messages come
 * back through HandleMessage to the state's Send. Once the modal loop ends, WaitForWorker blocks
 * until a worker that has not finished reaches bpDone.
 */
#include "ui/win32/BackupRestoreDialog.h"

#include <commctrl.h>

#include <utility>

#include "config/LanguageSettings.h"
#include "shell/Localize.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kBackupRestoreClass[] = L"TFrm_br";
// The one timer of the window; it is killed on its first tick, so tmr1Timer runs once for each
// StartTimer.
constexpr UINT_PTR kStartTimer = 1;

}  // namespace

TWin32BackupRestoreDialog::TWin32BackupRestoreDialog(TFontCache& fonts, TBackupFolders folders)
    : fFonts(fonts), fState(*this, std::move(folders)) {}

TWin32BackupRestoreDialog::~TWin32BackupRestoreDialog() = default;

void TWin32BackupRestoreDialog::Run(HWND owner, const std::wstring& folder, const std::wstring& fileName, bool backup) {
  // Set before ShowModal, so these fields are in place when CreateDialogWindow calls FormShow.
  fState.path = folder;
  fState.FileName = fileName;
  fState.Bak = backup;
  ShowModal(owner);
  // Reached once the modal loop has ended, through Close, an allowed WM_CLOSE or the program
  // quitting.
  WaitForWorker();
}

// The modal loop ends before the run only when the program is quitting.
// The run is asked to stop and waited for here, handling the messages it
// sends meanwhile; they no longer reach the destroyed window.
void TWin32BackupRestoreDialog::WaitForWorker() {
  const TBackThread* thread = fState.Thread();
  // With no worker, or one that has finished, there is nothing to wait for.
  if (thread == nullptr || fState.Finished()) return;
  // Asks the state to stop the run; its answer is not needed, since the loop below waits in any
  // case.
  fState.FormCloseQuery();
  // Polls every 50 ms. MsgWaitForMultipleObjects with no handles wakes on a sent message or on the
  // timeout, and PeekMessageW with PM_QS_SENDMESSAGE delivers pending sent messages. Without that
  // delivery a worker blocked in SendMessageW could never reach bpDone.
  while (thread->Phase() != TBackPhase::bpDone) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_SENDMESSAGE);
    MSG msg{};
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void TWin32BackupRestoreDialog::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kBackupRestoreClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kBackupRestoreClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                 WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, CW_USEDEFAULT, CW_USEDEFAULT, 400, 160, owner);
  const HWND window = Handle();
  const HFONT font = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  // A marquee bar only moves after PBM_SETMARQUEE, which ShowAnimation sends.
  fAnimation = CreateControl(window, PROGRESS_CLASSW, L"", PBS_MARQUEE, 0, font);
  fStatus = CreateLabel(window, L"", 0, font);
  fProgress = CreateControl(window, PROGRESS_CLASSW, L"", PBS_SMOOTH, 0, font);
  ::SendMessageW(fProgress, PBM_SETRANGE32, 0, 100);
  fCancel = CreateButton(window, L"Cancel", IDCANCEL, font);
  // Both callbacks ignore the component name, so each localized text is read from and written to
  // the Cancel button.
  LocalizeComponents(
      Frm_brComponents(), [this](const wchar_t*) { return WindowText(fCancel); },
      [this](const wchar_t*, const std::wstring& text) { SetWindowTextIfChanged(fCancel, text); });
  const TLayout layout(window, font);
  const int margin = layout.X(8);
  const int width = layout.X(220);
  const auto place = [](HWND control, int x, int y, int w, int h) {
    ::SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  int y = margin;
  // Stacked from the top: the bar, a gap of Y(6), two status lines, Y(4), the progress bar, Y(8),
  // then the button row.
  place(fAnimation, margin, y, width, layout.Y(6));
  y += layout.Y(6) + layout.Y(6);
  // Two lines: the longest status texts wrap in narrow fonts.
  place(fStatus, margin, y, width, 2 * layout.LineHeight());
  y += 2 * layout.LineHeight() + layout.Y(4);
  place(fProgress, margin, y, width, layout.Y(9));
  y += layout.Y(9) + layout.Y(8);
  // Measured after localization, so the translated caption fits the button.
  const int cancelWidth = layout.ButtonWidth(WindowText(fCancel));
  // Right-aligned: the button's right edge is margin + width, the same as the bars' right edge.
  place(fCancel, margin + width - cancelWidth, y, cancelWidth, layout.ButtonHeight());
  // The client size is the column width plus both margins, by the button's bottom edge plus a
  // margin.
  PlaceOverOwner(width + 2 * margin, y + layout.ButtonHeight() + margin);
  // Made before FormShow, so ThreadTarget has a target to return from then on.
  fTarget = std::make_unique<TWindowMessageTarget>(window);
  fState.FormShow();
}

void TWin32BackupRestoreDialog::SetCaption(const std::wstring& caption) { ::SetWindowTextW(Handle(), caption.c_str()); }

// One moving bar for both directions; the caption tells them apart.
void TWin32BackupRestoreDialog::ShowAnimation(bool) { ::SendMessageW(fAnimation, PBM_SETMARQUEE, TRUE, 30); }

void TWin32BackupRestoreDialog::SetStatus(const std::wstring& text) { SetWindowTextIfChanged(fStatus, text); }

void TWin32BackupRestoreDialog::SetProgress(int percent) {
  ::SendMessageW(fProgress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void TWin32BackupRestoreDialog::SetBusyCursor(bool busy) {
  // Kept for WM_SETCURSOR, which would otherwise reset the cursor on the next mouse move;
  // SetCursor changes it at once.
  fBusyCursor = busy;
  ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(busy ? IDC_APPSTARTING : IDC_ARROW)));
}

void TWin32BackupRestoreDialog::EnableCancel(bool enabled) { ::EnableWindow(fCancel, enabled ? TRUE : FALSE); }

// Fires after 200 ms.
void TWin32BackupRestoreDialog::StartTimer() { ::SetTimer(Handle(), kStartTimer, 200, nullptr); }

bool TWin32BackupRestoreDialog::AskConfirmation(const std::wstring& question) {
  return ShowMessageDialog(ShownOwner(), mtConfirmation, question, mbYesNo) == mrYes;
}

void TWin32BackupRestoreDialog::ShowError(const std::wstring& text) {
  ShowMessageDialog(ShownOwner(), mtError, text, mbOK);
}

// Ends the modal loop; Run then goes on to WaitForWorker.
void TWin32BackupRestoreDialog::Close() { EndModal(IDOK); }

TMessageTarget& TWin32BackupRestoreDialog::ThreadTarget() { return *fTarget; }

LRESULT TWin32BackupRestoreDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BACKTHREAD:
    case WM_BACKTHREADEND:
      // The result of Send is what the worker's SendMessageW call returns.
      return fState.Send(message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kStartTimer) {
        ::KillTimer(Handle(), kStartTimer);
        fState.tmr1Timer();
      }
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) fState.btncancelClick();
      return 0;
    case WM_CLOSE:
      // The close box ends the dialog only when the state allows it.
      if (fState.FormCloseQuery()) EndModal(IDCANCEL);
      return 0;
    case WM_SETCURSOR:
      // Only over the client area; the frame and caption keep their usual cursors.
      if (fBusyCursor && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_APPSTARTING)));
        return TRUE;
      }
      return TModalDialog::HandleMessage(message, wParam, lParam);
    default:
      return TModalDialog::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
