#include "platform/win32/RegEditWindow.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/win32/RemoteMemory.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {
namespace {

constexpr DWORD kEditorStepMs = 100;
constexpr int kTextChars = 512;

// As typed: a repeat count of 1 in the key data (list and tree views
// ignore a character whose key data is 0, so type-ahead would not move).
constexpr LPARAM kTypedKeyData = 1;
void SendKey(HWND window, WPARAM key) { ::SendMessageW(window, WM_KEYDOWN, key, kTypedKeyData); }
void SendChar(HWND window, wchar_t c) { ::SendMessageW(window, WM_CHAR, static_cast<WPARAM>(c), kTypedKeyData); }

// The first window of the class among all descendants of `parent`: the
// editor of Windows holds its tree and list directly, Wine's inside a
// child window of its own.
HWND FindDescendant(HWND parent, const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    HWND found;
  } search{className, nullptr};
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        wchar_t name[64] = {};
        ::GetClassNameW(child, name, 64);
        if (::lstrcmpiW(name, wanted->className) != 0) return TRUE;
        wanted->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Starts the editor maximised and waits until it takes input.
HWND StartRegistryEditor() {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = L"regedit.exe";
  info.nShow = SW_SHOWMAXIMIZED;
  if (!::ShellExecuteExW(&info) || info.hProcess == nullptr) return nullptr;
  const KernelHandle process(info.hProcess);
  ::WaitForInputIdle(process.get(), INFINITE);
  // The main window may be created just after the editor first idles.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (HWND window = ::FindWindowW(L"RegEdit_RegEdit", nullptr)) return window;
    ::Sleep(kEditorStepMs);
  }
  return nullptr;
}

// The text of a tree item of the editor, read through memory in its process.
std::wstring ItemText(HWND tree, HTREEITEM item, const RemoteMemory& remote) {
  TVITEMW request{};
  request.mask = TVIF_TEXT;
  request.hItem = item;
  request.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(TVITEMW));
  request.cchTextMax = kTextChars;
  remote.Write(0, &request, sizeof request);
  if (!::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Address()))) return {};
  wchar_t text[kTextChars] = {};
  remote.Read(sizeof(TVITEMW), text, sizeof(text) - sizeof(wchar_t));
  return text;
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, WPARAM which) {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(item)));
}

void SelectItem(HWND tree, HTREEITEM item) {
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

// Walks the tree from its top node down the path's keys, expanding each
// as the Right key does (the editor reads a key's subkeys when it is
// expanded). Matching the names, rather than typing them, stays right when
// the tree's type-ahead would join the names of several levels.
bool SelectPath(HWND tree, const std::wstring& fullPath) {
  const RemoteMemory remote(tree, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  HTREEITEM item = NextItem(tree, nullptr, TVGN_ROOT);
  if (remote.Address() == nullptr || item == nullptr) return false;
  std::size_t start = 0;
  while (start <= fullPath.size()) {
    const std::size_t end = std::min(fullPath.find(L'\\', start), fullPath.size());
    const std::wstring name = fullPath.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    const auto state = ::SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED);
    if ((state & TVIS_EXPANDED) == 0) {
      SelectItem(tree, item);
      SendKey(tree, VK_RIGHT);
    }
    HTREEITEM child = NextItem(tree, item, TVGN_CHILD);
    while (child != nullptr && ::lstrcmpiW(ItemText(tree, child, remote).c_str(), name.c_str()) != 0) {
      child = NextItem(tree, child, TVGN_NEXT);
    }
    if (child == nullptr) {
      SelectItem(tree, item);
      return false;
    }
    item = child;
  }
  SelectItem(tree, item);
  return true;
}

}  // namespace

bool ShowInRegistryEditorWindow(const std::wstring& fullPath, const std::wstring& valueName) {
  HWND editor = ::FindWindowW(L"RegEdit_RegEdit", nullptr);
  if (editor == nullptr) editor = StartRegistryEditor();
  if (editor == nullptr) return false;
  ::LockWindowUpdate(editor);
  ::ShowWindow(editor, SW_SHOWMAXIMIZED);
  ::SetForegroundWindow(editor);
  bool shown = false;
  if (HWND tree = FindDescendant(editor, L"SysTreeView32")) {
    ::SetForegroundWindow(tree);
    ::SetFocus(tree);
    shown = SelectPath(tree, fullPath);
  }
  if (HWND list = FindDescendant(editor, L"SysListView32"); list != nullptr && shown) {
    ::SetForegroundWindow(list);
    ::SetFocus(list);
    ::Sleep(kEditorStepMs);
    SendKey(list, VK_HOME);
    for (const wchar_t c : valueName)
      SendChar(list, c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c);
  }
  ::LockWindowUpdate(nullptr);
  return shown;
}

}  // namespace kelvara::platform::win32
