// Owners for the handles of the window layer, on the one handle template
// of the platform layer: windows, GDI objects, icons, image lists, menus
// and accelerator tables are released exactly once, by their owner.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "platform/win32/Win32Handle.h"

namespace kelvara::ui::win32 {

using platform::win32::Win32Handle;

struct WindowTraits {
  using Handle = HWND;
  static HWND Empty() noexcept { return nullptr; }
  static bool IsValid(HWND h) noexcept { return h != nullptr; }
  static void Close(HWND h) noexcept { ::DestroyWindow(h); }
};

// Fonts, brushes, pens and bitmaps: every object DeleteObject releases.
template <typename Object>
struct GdiTraits {
  using Handle = Object;
  static Object Empty() noexcept { return nullptr; }
  static bool IsValid(Object h) noexcept { return h != nullptr; }
  static void Close(Object h) noexcept { ::DeleteObject(h); }
};

struct IconTraits {
  using Handle = HICON;
  static HICON Empty() noexcept { return nullptr; }
  static bool IsValid(HICON h) noexcept { return h != nullptr; }
  static void Close(HICON h) noexcept { ::DestroyIcon(h); }
};

struct ImageListTraits {
  using Handle = HIMAGELIST;
  static HIMAGELIST Empty() noexcept { return nullptr; }
  static bool IsValid(HIMAGELIST h) noexcept { return h != nullptr; }
  static void Close(HIMAGELIST h) noexcept { ::ImageList_Destroy(h); }
};

// A menu that no window owns (a window destroys its own menu bar).
struct MenuTraits {
  using Handle = HMENU;
  static HMENU Empty() noexcept { return nullptr; }
  static bool IsValid(HMENU h) noexcept { return h != nullptr; }
  static void Close(HMENU h) noexcept { ::DestroyMenu(h); }
};

struct AcceleratorTraits {
  using Handle = HACCEL;
  static HACCEL Empty() noexcept { return nullptr; }
  static bool IsValid(HACCEL h) noexcept { return h != nullptr; }
  static void Close(HACCEL h) noexcept { ::DestroyAcceleratorTable(h); }
};

// A memory device context, from CreateCompatibleDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static HDC Empty() noexcept { return nullptr; }
  static bool IsValid(HDC h) noexcept { return h != nullptr; }
  static void Close(HDC h) noexcept { ::DeleteDC(h); }
};

// A device context of a window, from GetDC.
class WindowDc {
 public:
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  [[nodiscard]] HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects a GDI object into a device context and puts the old one back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(::SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() { ::SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

using WindowHandle = Win32Handle<WindowTraits>;
using FontHandle = Win32Handle<GdiTraits<HFONT>>;
using BrushHandle = Win32Handle<GdiTraits<HBRUSH>>;
using PenHandle = Win32Handle<GdiTraits<HPEN>>;
using BitmapHandle = Win32Handle<GdiTraits<HBITMAP>>;
using IconHandle = Win32Handle<IconTraits>;
using ImageListHandle = Win32Handle<ImageListTraits>;
using MenuHandle = Win32Handle<MenuTraits>;
using AcceleratorHandle = Win32Handle<AcceleratorTraits>;
using MemoryDcHandle = Win32Handle<MemoryDcTraits>;

}  // namespace kelvara::ui::win32
