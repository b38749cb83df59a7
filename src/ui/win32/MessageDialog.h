// The typed message dialog of every window, shown with the system's task
// dialog: the title by type and the button captions from the current
// language, so a translated program asks in its own words.
#pragma once

#include <windows.h>

#include <string>

#include "shell/MessageDialogs.h"

namespace kelvara::ui::win32 {

// Shows the dialog modally over `owner` (may be null) and returns the
// chosen button; closing it counts as No for a question and OK otherwise.
TModalResult ShowMessageDialog(HWND owner, TMsgDlgType type, const std::wstring& text, TMsgDlgButtons buttons);

}  // namespace kelvara::ui::win32
