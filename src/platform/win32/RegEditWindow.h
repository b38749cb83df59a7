// Shows a key and value in the registry editor's window (the editor of
// Windows, or Wine's, whose tree and list sit inside a child window): the
// editor is started when none runs, its tree walks down the path one key
// at a time, and the value is chosen in its list by typing its name.
#pragma once

#include <string>

namespace kelvara::platform::win32 {

// False when no editor window could be found or started, or the tree
// holds no key on the path.
bool ShowInRegistryEditorWindow(const std::wstring& fullPath, const std::wstring& valueName);

}  // namespace kelvara::platform::win32
