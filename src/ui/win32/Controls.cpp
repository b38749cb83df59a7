/*
 * Helpers for making and updating child controls. Every control is made through CreateControl,
 * which adds WS_CHILD and WS_VISIBLE, uses `id` as the child identifier, sets the font and throws
 * std::runtime_error when creation fails. The text helpers read a window's text whole and write it
 * only when it differs.
 */
#include "ui/win32/Controls.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"

namespace kelvara::ui::win32 {

HWND CreateControl(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int id, HFONT font) {
  const HWND control =
      ::CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
  // The message carries the control's text as UTF-8.
  if (control == nullptr) throw std::runtime_error("The control " + ToUtf8(text) + " cannot be created.");
  SetFont(control, font);
  return control;
}

HWND CreateButton(HWND parent, const std::wstring& caption, int id, HFONT font) {
  return CreateControl(parent, L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, id, font);
}

HWND CreateLabel(HWND parent, const std::wstring& text, int id, HFONT font, DWORD align) {
  return CreateControl(parent, L"STATIC", text, align | SS_NOPREFIX, id, font);
}

void FillComboBox(HWND combo, const std::vector<std::wstring>& items, int selected) {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& item : items) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // One extra character for the terminator GetWindowTextW writes.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  // Cut to the characters actually copied, which can be fewer than the reported length; a negative
  // count gives an empty text.
  text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  return text;
}

void SetWindowTextIfChanged(HWND window, const std::wstring& text) {
  // Skips SetWindowTextW when the text already matches, so an unchanged control is not repainted.
  if (WindowText(window) != text) ::SetWindowTextW(window, text.c_str());
}

// TRUE makes the control redraw at once in the new font.
void SetFont(HWND window, HFONT font) { ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void PlaceControl(HWND control, int x, int y, int width, int height) {
  ::SetWindowPos(control, nullptr, x, y, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kelvara::ui::win32
