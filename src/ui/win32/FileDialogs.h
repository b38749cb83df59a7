// The system's open and save dialogs for one file. A filter is written as
// pairs of a name and a pattern separated by "|" ("Zip File|*.zip").
#pragma once

#include <windows.h>

#include <string>

namespace kelvara::ui::win32 {

// The save dialog, asking before it overwrites; `extension` ("zip", or
// "*.zip") is added to a name typed without one. Empty when cancelled.
std::wstring AskSaveFileName(HWND owner, const std::wstring& filter, const std::wstring& extension,
                             const std::wstring& proposedName);
// The open dialog for an existing file; empty when cancelled.
std::wstring AskOpenFileName(HWND owner, const std::wstring& filter);

}  // namespace kelvara::ui::win32
