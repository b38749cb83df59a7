/*
 * Builds one task dialog from the message type and the button set, and maps its answer back to a
 * TModalResult. It falls back to a message box when the task dialog cannot be shown.
 */
#include "ui/win32/MessageDialog.h"

#include <commctrl.h>

#include <vector>

namespace kelvara::ui::win32 {

TModalResult ShowMessageDialog(HWND owner, TMsgDlgType type, const std::wstring& text, TMsgDlgButtons buttons) {
  const std::wstring title = MessageDialogTitle(type);
  // The captions live in these locals because TASKDIALOG_BUTTON only points at them, so they must
  // outlive the dialog call.
  const std::wstring yes = MessageButtonCaption(mrYes);
  const std::wstring no = MessageButtonCaption(mrNo);
  const std::wstring ok = MessageButtonCaption(mrOk);
  std::vector<TASKDIALOG_BUTTON> shown;
  if (buttons == mbYesNo) {
    shown.push_back({IDYES, yes.c_str()});
    shown.push_back({IDNO, no.c_str()});
  } else {
    shown.push_back({IDOK, ok.c_str()});
  }
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  config.hInstance = ::GetModuleHandleW(nullptr);
  // Cancellation lets Esc and the close box end the dialog even without a Cancel button.
  config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW | TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = title.c_str();
  config.pszContent = text.c_str();
  config.cButtons = static_cast<UINT>(shown.size());
  config.pButtons = shown.data();
  // The first button is the default: Yes for a question, OK otherwise.
  config.nDefaultButton = shown.front().nButtonID;
  switch (type) {
    case mtWarning:
      config.pszMainIcon = TD_WARNING_ICON;
      break;
    case mtError:
      config.pszMainIcon = TD_ERROR_ICON;
      break;
    case mtInformation:
      config.pszMainIcon = TD_INFORMATION_ICON;
      break;
    case mtConfirmation:
      config.dwFlags |= TDF_USE_HICON_MAIN;
      config.hMainIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_QUESTION));
      break;
  }
  int chosen = 0;
  if (FAILED(::TaskDialogIndirect(&config, &chosen, nullptr, nullptr))) {
    // Without the task dialog (no common controls 6), the plain message box.
    const UINT icon = type == mtError          ? MB_ICONERROR
                      : type == mtWarning      ? MB_ICONWARNING
                      : type == mtConfirmation ? MB_ICONQUESTION
                                               : MB_ICONINFORMATION;
    chosen = ::MessageBoxW(owner, text.c_str(), title.c_str(), icon | (buttons == mbYesNo ? MB_YESNO : MB_OK));
  }
  // Any answer but Yes counts as No, including IDCANCEL from a cancelled dialog.
  if (buttons == mbYesNo) return chosen == IDYES ? mrYes : mrNo;
  return mrOk;
}

}  // namespace kelvara::ui::win32
