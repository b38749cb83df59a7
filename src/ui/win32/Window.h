// The base of every window of the program. One static window procedure
// (the thunk) serves all window classes: it stores the object's `this` in
// the window at WM_NCCREATE, forwards every message to HandleMessage and
// catches every exception there, so none crosses into the system. A caught
// failure is shown in an error dialog after the failing message has
// returned (posted to the same window), never inside it.
#pragma once

#include <windows.h>

#include <string>

namespace kelvara::ui::win32 {

// Messages of the window layer itself.
inline constexpr UINT kShowFailureMessage = WM_APP + 1;

class TWindow {
 public:
  TWindow() = default;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;
  // Destroys the window when it still exists.
  virtual ~TWindow();

  [[nodiscard]] HWND Handle() const noexcept { return fHandle; }

 protected:
  // Registers a window class served by the thunk, once per class name and
  // process; later calls with the same name do nothing.
  static void RegisterWindowClass(const wchar_t* className, HICON icon, HBRUSH background, UINT style = 0);
  // Creates the window of a registered class for this object. Throws a
  // std::runtime_error naming the class when the system refuses.
  void CreateWindowOf(const wchar_t* className, const std::wstring& title, DWORD style, DWORD exStyle, int x, int y,
                      int width, int height, HWND parent);

  // A message of this window; the default lets the system handle it.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Called at WM_NCDESTROY, after which the object has no window.
  virtual void WindowDestroyed() {}

 private:
  static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ReportFailure(const std::wstring& text) noexcept;

  HWND fHandle = nullptr;
  std::wstring fFailure;  // the text of a caught failure, shown when posted
};

// The text of the exception being handled, for an error dialog.
std::wstring CurrentExceptionText();

}  // namespace kelvara::ui::win32
