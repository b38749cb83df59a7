/*
 * Implements the shared window procedure and the life cycle of the window base class. The object
 * is bound to its window through GWLP_USERDATA from WM_NCCREATE until WM_NCDESTROY, or until the
 * destructor unbinds it. The failure text is kept in fFailure between the catch and the posted
 * message that shows it.
 */
#include "ui/win32/Window.h"

#include <exception>
#include <stdexcept>

#include "platform/Text.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {

// With the user data cleared first, the WM_NCDESTROY sent by DestroyWindow finds no object in
// Thunk. WindowDestroyed therefore never runs on an object that is being destroyed.
TWindow::~TWindow() {
  if (fHandle != nullptr) {
    // Detach first: the object is half destroyed, its handlers must not run.
    ::SetWindowLongPtrW(fHandle, GWLP_USERDATA, 0);
    ::DestroyWindow(fHandle);
  }
}

void TWindow::RegisterWindowClass(const wchar_t* className, HICON icon, HBRUSH background, UINT style) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // A class name that is already registered is left as it is, so the first registration's icon,
  // background and style stay in force.
  if (::GetClassInfoExW(instance, className, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = &TWindow::Thunk;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hIconSm = icon;
  wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  if (::RegisterClassExW(&wc) == 0) {
    throw std::runtime_error("The window class " + ToUtf8(className) + " cannot be registered.");
  }
}

void TWindow::CreateWindowOf(const wchar_t* className, const std::wstring& title, DWORD style, DWORD exStyle, int x,
                             int y, int width, int height, HWND parent) {
  // Passing this as the creation parameter makes Thunk set fHandle at WM_NCCREATE, before
  // CreateWindowExW returns.
  const HWND created = ::CreateWindowExW(exStyle, className, title.c_str(), style, x, y, width, height, parent, nullptr,
                                         ::GetModuleHandleW(nullptr), this);
  if (created == nullptr) {
    throw std::runtime_error("The window of class " + ToUtf8(className) + " cannot be created (error " +
                             std::to_string(::GetLastError()) + ").");
  }
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(fHandle, message, wParam, lParam);
}

void TWindow::ReportFailure(const std::wstring& text) noexcept {
  try {
    // Copying the text may throw. In that case the empty text makes the posted message show the
    // generic error.
    fFailure = text;
  } catch (...) {
    fFailure.clear();
  }
  ::PostMessageW(fHandle, kShowFailureMessage, 0, 0);
}

LRESULT CALLBACK TWindow::Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_NCCREATE find no object and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* created = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->fHandle = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<TWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // fHandle is cleared before WindowDestroyed, so an override already sees the object without a
    // window.
    self->fHandle = nullptr;
    try {
      self->WindowDestroyed();
    } catch (...) {
      // The window is gone; there is nobody left to tell.
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == kShowFailureMessage) {
    // The text is moved out before the dialog opens, because the dialog's message loop may catch a
    // new failure and overwrite fFailure.
    const std::wstring text = std::move(self->fFailure);
    try {
      ShowMessageDialog(window, mtError, text.empty() ? L"An unexpected error occurred." : text, mbOK);
    } catch (...) {
      ::MessageBoxW(window, text.c_str(), L"Kelvara", MB_ICONERROR | MB_OK);
    }
    return 0;
  }
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    // The failing message returns 0, and its text is shown later through kShowFailureMessage.
    self->ReportFailure(CurrentExceptionText());
    return 0;
  }
}

// Must be called inside a catch handler, since it rethrows the exception being handled to read its
// type.
std::wstring CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return FromUtf8(e.what());
  } catch (...) {
    return L"An unexpected error occurred.";
  }
}

}  // namespace kelvara::ui::win32
