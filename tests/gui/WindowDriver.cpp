// kelvara-window-driver: reads and presses the windows of another process,
// for the GUI checks under Wine. Every command prints its result on one
// line and exits 0 when it succeeded, 1 otherwise.
//
//   wait CLASS MS               a visible top-level window of the class appears
//   count CLASS                 number of top-level windows of the class
//   title CLASS                 the window's text
//   children CLASS|=TITLE       one line per child: text|visible|width x height|enabled
//   waitchild CLASS|=TITLE TEXT MS   a visible child with that text appears
//   listrows CLASS|=TITLE       one line per row of each visible list view:
//                               its cells joined by "|"
//   boxrows CLASS|=TITLE        one line per row of each visible list box
//                               (the system copies each row's text across)
//   listselect CLASS|=TITLE ROW selects that row (from 0) of the visible list view
//   waitprogress CLASS|=TITLE PERCENT MS   a progress bar (not a moving one)
//                               reaches that position
//   click CLASS|=TITLE TEXT     BM_CLICK on the child button with that text (a
//                               shown one when there is one)
//   rect CLASS                  left top width height of the window
//   resize CLASS W H            SetWindowPos to that size
//   pixel CLASS X Y             the screen colour at a client point, RRGGBB
//   waitpixel CLASS X Y RRGGBB MS   until that point shows that colour
//   key CLASS F1                posts the key to the window
//   escape                      closes an open popup menu
//   menukey home|up|down|right|return   a key to the open popup menu (home
//                               selects its first entry, wherever the
//                               pointer rests)
//   close CLASS                 posts WM_CLOSE
//   ping CLASS MS               WM_NULL every 50 ms for that long; the
//                               slowest answer in ms
//   clickping CLASS BUTTON PREFIX MS   clicks the button, then WM_NULL every
//                               50 ms until a shown child's text starts with
//                               PREFIX: the ms until then and the slowest answer
//   settext CLASS|=TITLE TEXT   sets the text of the window's first edit box
//   savefile =TITLE PATH        types PATH as the file name of an open or save
//                               dialog and confirms it
//   listselected CLASS|=TITLE   the first cell of each selected row of the
//                               first visible list view
//   listcount CLASS             rows of the window's first list view
//   liststate CLASS ROW         the row's state image index (0 none)
//   listclick CLASS ROW state|icon|label [double|right]
//                               a click (a double click, a right click) on
//                               that part of the row
//   foreground                  the class of the foreground window
// A window named "=TITLE" is the top-level window with that title.
#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/RemoteMemory.h"

namespace {

using kelvara::platform::win32::RemoteMemory;

HWND FindTop(const std::wstring& name) {
  if (!name.empty() && name[0] == L'=') return ::FindWindowW(nullptr, name.c_str() + 1);
  return ::FindWindowW(name.c_str(), nullptr);
}

std::wstring Text(HWND window) {
  wchar_t buffer[1024] = {};
  ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
  return buffer;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

unsigned ScreenColour(HWND window, int x, int y) {
  POINT at{x, y};
  ::ClientToScreen(window, &at);
  const HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, at.x, at.y);
  ::ReleaseDC(nullptr, screen);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The rows of a list view of another process: each cell's text is copied
// into memory reserved in that process, then read back.
std::vector<std::wstring> ListRows(HWND list) {
  std::vector<std::wstring> rows;
  constexpr SIZE_T kTextChars = 512;
  const RemoteMemory remote(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
  if (remote.Address() == nullptr) return rows;
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::wstring line;
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(LVITEMW));
      item.cchTextMax = static_cast<int>(kTextChars);
      wchar_t text[kTextChars] = {};
      remote.Write(0, &item, sizeof(item));
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()));
      remote.Read(sizeof(LVITEMW), text, sizeof(text) - sizeof(wchar_t));
      if (column > 0) line += L'|';
      line += text;
    }
    rows.push_back(line);
  }
  return rows;
}

// Selects one row of a list view of another process, as a click does.
bool SelectRow(HWND list, int row) {
  const RemoteMemory remote(list, sizeof(LVITEMW));
  if (remote.Address() == nullptr) return false;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  remote.Write(0, &item, sizeof(item));
  return ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address())) !=
         0;
}

bool IsClass(HWND window, const wchar_t* className) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return std::wstring(name) == className;
}

// The window's first list view.
HWND FirstList(HWND window) {
  for (const HWND child : Children(window)) {
    if (IsClass(child, WC_LISTVIEWW)) return child;
  }
  return nullptr;
}

// LVM_GETITEMRECT of a list in another process.
bool RemoteItemRect(HWND list, int row, int part, RECT& rect) {
  const RemoteMemory remote(list, sizeof(RECT));
  if (remote.Address() == nullptr) return false;
  rect = RECT{part, 0, 0, 0};
  remote.Write(0, &rect, sizeof(rect));
  if (!::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()))) {
    return false;
  }
  remote.Read(0, &rect, sizeof(rect));
  return true;
}

// A shown child of `window` whose text starts with `prefix`.
bool ShowsTextStartingWith(HWND window, const std::wstring& prefix) {
  for (const HWND child : Children(window)) {
    if (::IsWindowVisible(child) && Text(child).compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// The first visible list view among the window's children.
HWND FirstVisibleList(HWND window) {
  for (const HWND child : Children(window)) {
    if (IsClass(child, WC_LISTVIEWW) && ::IsWindowVisible(child)) return child;
  }
  return nullptr;
}

// WM_NULL to the window; its answer time raises `slowest`. False when it
// did not answer within 10 s.
bool Ping(HWND window, DWORD& slowest) {
  const DWORD sent = ::GetTickCount();
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) return false;
  slowest = std::max(slowest, ::GetTickCount() - sent);
  return true;
}

int Fail(const char* what) {
  std::printf("%s\n", what);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Fail("usage: kelvara-window-driver COMMAND ...");
  const std::wstring command = argv[1];
  const std::wstring target = argc > 2 ? argv[2] : L"";
  if (command == L"wait" && argc > 3) {
    const DWORD limit = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < limit) {
      const HWND window = FindTop(target);
      if (window != nullptr && ::IsWindowVisible(window)) {
        std::printf("found after %lu ms\n", ::GetTickCount() - start);
        return 0;
      }
      ::Sleep(20);
    }
    return Fail("not found");
  }
  if (command == L"count") {
    int count = 0;
    for (HWND w = ::FindWindowExW(nullptr, nullptr, target.c_str(), nullptr); w != nullptr;
         w = ::FindWindowExW(nullptr, w, target.c_str(), nullptr)) {
      ++count;
    }
    std::printf("%d\n", count);
    return 0;
  }
  if (command == L"foreground") {
    wchar_t name[256] = {};
    ::GetClassNameW(::GetForegroundWindow(), name, 256);
    std::printf("%ls\n", name);
    return 0;
  }
  if (command == L"escape") {
    const HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (menu == nullptr) return Fail("no menu");
    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    return 0;
  }
  if (command == L"waitpixel" && argc > 6) {
    // From the start of the program: the window appears, then is painted.
    const unsigned wanted = static_cast<unsigned>(std::wcstoul(argv[5], nullptr, 16));
    const DWORD limit = static_cast<DWORD>(std::wcstoul(argv[6], nullptr, 10));
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < limit) {
      const HWND shown = FindTop(target);
      if (shown != nullptr && ::IsWindowVisible(shown) &&
          ScreenColour(shown, _wtoi(argv[3]), _wtoi(argv[4])) == wanted) {
        std::printf("painted after %lu ms\n", ::GetTickCount() - start);
        return 0;
      }
      ::Sleep(10);
    }
    return Fail("not painted");
  }
  if (command == L"waitchild" && argc > 4) {
    // Polled in this process, so that short states (a phase of a run) are seen.
    const DWORD limit = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < limit) {
      if (const HWND shown = FindTop(target)) {
        for (const HWND child : Children(shown)) {
          if (::IsWindowVisible(child) && Text(child) == argv[3]) {
            std::printf("found after %lu ms\n", ::GetTickCount() - start);
            return 0;
          }
        }
      }
      ::Sleep(10);
    }
    return Fail("not found");
  }
  if (command == L"waitprogress" && argc > 4) {
    const int wanted = _wtoi(argv[3]);
    const DWORD limit = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < limit) {
      if (const HWND shown = FindTop(target)) {
        for (const HWND child : Children(shown)) {
          if (!IsClass(child, PROGRESS_CLASSW) || (::GetWindowLongW(child, GWL_STYLE) & PBS_MARQUEE) != 0) continue;
          const int position = static_cast<int>(::SendMessageW(child, PBM_GETPOS, 0, 0));
          if (position >= wanted) {
            std::printf("%d%% after %lu ms\n", position, ::GetTickCount() - start);
            return 0;
          }
        }
      }
      ::Sleep(5);
    }
    return Fail("not reached");
  }
  if (command == L"menukey") {
    const HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (menu == nullptr) return Fail("no menu");
    const WPARAM key = target == L"home"    ? VK_HOME
                       : target == L"up"    ? VK_UP
                       : target == L"down"  ? VK_DOWN
                       : target == L"right" ? VK_RIGHT
                                            : VK_RETURN;
    ::PostMessageW(menu, WM_KEYDOWN, key, 0);
    return 0;
  }
  const HWND window = FindTop(target);
  if (window == nullptr) return Fail("no such window");
  if (command == L"title") {
    std::printf("%ls\n", Text(window).c_str());
    return 0;
  }
  if (command == L"children") {
    for (const HWND child : Children(window)) {
      RECT r{};
      ::GetWindowRect(child, &r);
      std::printf("%ls|%d|%ldx%ld|%d\n", Text(child).c_str(), ::IsWindowVisible(child) ? 1 : 0, r.right - r.left,
                  r.bottom - r.top, ::IsWindowEnabled(child) ? 1 : 0);
    }
    return 0;
  }
  if (command == L"listrows") {
    for (const HWND child : Children(window)) {
      if (!IsClass(child, WC_LISTVIEWW) || !::IsWindowVisible(child)) continue;
      for (const auto& row : ListRows(child)) std::printf("%ls\n", row.c_str());
    }
    return 0;
  }
  if (command == L"boxrows") {
    for (const HWND child : Children(window)) {
      if (!IsClass(child, L"ListBox") || !::IsWindowVisible(child)) continue;
      const int count = static_cast<int>(::SendMessageW(child, LB_GETCOUNT, 0, 0));
      for (int row = 0; row < count; ++row) {
        const LRESULT length = ::SendMessageW(child, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
        if (length < 0) continue;
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::SendMessageW(child, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        std::printf("%ls\n", text.c_str());
      }
    }
    return 0;
  }
  if (command == L"listselect" && argc > 3) {
    const HWND list = FirstVisibleList(window);
    if (list == nullptr) return Fail("no visible list");
    return SelectRow(list, _wtoi(argv[3])) ? 0 : 1;
  }
  if (command == L"click" && argc > 3) {
    // A shown button first: a hidden page may have one of the same text.
    for (const bool shownOnly : {true, false}) {
      for (const HWND child : Children(window)) {
        if (Text(child) == argv[3] && (!shownOnly || ::IsWindowVisible(child))) {
          ::PostMessageW(child, BM_CLICK, 0, 0);
          return 0;
        }
      }
    }
    return Fail("no such button");
  }
  if (command == L"rect") {
    RECT r{};
    ::GetWindowRect(window, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
  }
  if (command == L"resize" && argc > 4) {
    ::SetWindowPos(window, nullptr, 0, 0, _wtoi(argv[3]), _wtoi(argv[4]), SWP_NOMOVE | SWP_NOZORDER);
    return 0;
  }
  if (command == L"pixel" && argc > 4) {
    std::printf("%06x\n", ScreenColour(window, _wtoi(argv[3]), _wtoi(argv[4])));
    return 0;
  }
  if (command == L"key" && argc > 3 && std::wstring(argv[3]) == L"F1") {
    ::PostMessageW(window, WM_KEYDOWN, VK_F1, 1);
    ::PostMessageW(window, WM_KEYUP, VK_F1, 0xC0000001);
    return 0;
  }
  if (command == L"ping" && argc > 3) {
    const DWORD limit = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
    const DWORD start = ::GetTickCount();
    DWORD slowest = 0;
    while (::GetTickCount() - start < limit) {
      if (!Ping(window, slowest)) return Fail("no answer");
      ::Sleep(50);
    }
    std::printf("%lu\n", slowest);
    return 0;
  }
  if (command == L"clickping" && argc > 5) {
    HWND button = nullptr;
    for (const HWND child : Children(window)) {
      if (Text(child) == argv[3]) button = child;
    }
    if (button == nullptr) return Fail("no such button");
    const std::wstring prefix = argv[4];
    const DWORD limit = static_cast<DWORD>(std::wcstoul(argv[5], nullptr, 10));
    const DWORD start = ::GetTickCount();
    ::PostMessageW(button, BM_CLICK, 0, 0);
    DWORD slowest = 0;
    while (::GetTickCount() - start < limit) {
      if (!Ping(window, slowest)) return Fail("no answer");
      if (ShowsTextStartingWith(window, prefix)) {
        std::printf("%lu %lu\n", ::GetTickCount() - start, slowest);
        return 0;
      }
      ::Sleep(50);
    }
    return Fail("the text did not appear");
  }
  if (command == L"settext" && argc > 3) {
    for (const HWND child : Children(window)) {
      if (IsClass(child, L"Edit")) {
        ::SendMessageW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
        return 0;
      }
    }
    return Fail("no edit box");
  }
  if (command == L"savefile" && argc > 3) {
    // The file name box: the combo box of the Explorer-style dialog, else
    // the edit of the old style.
    HWND name = nullptr;
    for (const HWND child : Children(window)) {
      const int id = ::GetDlgCtrlID(child);
      if (id == cmb13 || (name == nullptr && id == edt1)) name = child;
    }
    if (name == nullptr) return Fail("no file name box");
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
  }
  if (command == L"listselected") {
    const HWND list = FirstVisibleList(window);
    if (list == nullptr) return Fail("no visible list");
    const std::vector<std::wstring> rows = ListRows(list);
    for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i != -1;
         i = ListView_GetNextItem(list, i, LVNI_SELECTED)) {
      if (static_cast<std::size_t>(i) < rows.size())
        std::printf("%ls\n", rows[i].substr(0, rows[i].find(L'|')).c_str());
    }
    return 0;
  }
  if (command == L"listcount" || command == L"liststate" || command == L"listclick") {
    const HWND list = FirstList(window);
    if (list == nullptr) return Fail("no list");
    if (command == L"listcount") {
      std::printf("%ld\n", static_cast<long>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
      return 0;
    }
    if (argc < 4) return Fail("no row");
    const int row = _wtoi(argv[3]);
    if (command == L"liststate") {
      const auto state = ::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
      std::printf("%ld\n", static_cast<long>((state & LVIS_STATEIMAGEMASK) >> 12));
      return 0;
    }
    if (argc < 5) return Fail("no part");
    const std::wstring part = argv[4];
    RECT icon{};
    if (!RemoteItemRect(list, row, part == L"label" ? LVIR_LABEL : LVIR_ICON, icon)) return Fail("no such row");
    // The state image is just left of the item image, as wide as it is high.
    const int width = icon.bottom - icon.top;
    const int x = part == L"state"  ? icon.left - width / 2
                  : part == L"icon" ? (icon.left + icon.right) / 2
                                    : icon.left + 4;
    const int y = (icon.top + icon.bottom) / 2;
    POINT screen{x, y};
    ::ClientToScreen(list, &screen);
    ::SetCursorPos(screen.x, screen.y);
    const LPARAM at = MAKELPARAM(x, y);
    const std::wstring how = argc > 5 ? argv[5] : L"";
    if (how == L"right") {
      ::PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, at);
      ::PostMessageW(list, WM_RBUTTONUP, 0, at);
      return 0;
    }
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(list, WM_LBUTTONUP, 0, at);
    if (how == L"double") {
      ::PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      ::PostMessageW(list, WM_LBUTTONUP, 0, at);
    }
    return 0;
  }
  if (command == L"close") {
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == L"trayclick") {
    // What the shell sends for a right click on the automatic run's tray
    // icon (icon version 4: the event in the low word).
    ::PostMessageW(window, WM_APP + 10, 0, MAKELPARAM(WM_RBUTTONUP, 1));
    return 0;
  }
  return Fail("unknown command");
}
