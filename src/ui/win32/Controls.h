// Child controls of the windows. Every clickable element is a real child
// window whose text is its caption, so screen readers and test drivers in
// another process can read and press it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kelvara::ui::win32 {

// Creates a child control of a system class ("BUTTON", "STATIC", ...) with
// the control identifier `id`, visible, in `font`. Throws when it fails.
HWND CreateControl(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int id, HFONT font);
// A push button.
HWND CreateButton(HWND parent, const std::wstring& caption, int id, HFONT font);
// A static text.
HWND CreateLabel(HWND parent, const std::wstring& text, int id, HFONT font, DWORD align = SS_LEFT);

// Replaces the rows of a combo box and selects row `selected` (-1 none).
void FillComboBox(HWND combo, const std::vector<std::wstring>& items, int selected);

std::wstring WindowText(HWND window);
void SetWindowTextIfChanged(HWND window, const std::wstring& text);
void SetFont(HWND window, HFONT font);
// Moves and sizes a child without changing its Z order or activating it;
// negative sizes count as 0.
void PlaceControl(HWND control, int x, int y, int width, int height);

}  // namespace kelvara::ui::win32
