/*
 * Turns the parsed operations of a .reg file into registry calls. BeginKey opens or creates the
 * key that the following SetValue and DeleteValue calls act on. It keeps a stack of open handles
 * for that key's ancestors, so consecutive sibling or child keys reuse them instead of reopening.
 * DeleteKey closes the whole stack first. Every failing call increments a counter, and only the
 * first message is kept for Succeeded.
 */
#include "registry/RegistryApplier.h"

#include "platform/Text.h"
#include "registry/NefoRegistry.h"
#include "registry/RegFun.h"
#include "registry/RegPaths.h"

namespace kelvara {

using platform::HKey;
using platform::UniqueKey;

std::wstring AtLine(const std::wstring& source, std::size_t line) {
  return source + L", line " + Widen(std::to_string(line)) + L": ";
}

RegistryApplier::RegistryApplier(platform::RegistryApi& api, const std::wstring& source) : api_(api), source_(source) {}

void RegistryApplier::BeginKey(std::size_t line, HKey root, std::wstring_view path) {
  current_ = 0;
  scratch_.assign(path);
  // Open handles keep the access they were opened with, so a change of root or of the access
  // computed for this path closes all of them before any reuse.
  const std::uint32_t access = GetRegAccess(scratch_, false, true);
  if (root != root_ || access != access_) DropOpenKeys();
  root_ = root;
  access_ = access;
  // Keep the deepest open key that is the new key or one of its parents.
  while (!levels_.empty()) {
    // Pops levels until the deepest one whose path is a whole-component prefix of the new one.
    // With levels ending at 8, 10 and 12 for "Software\A\B", the path "Software\A\C" pops 12
    // because the prefixes differ. It stops at 10, since path[10] is a backslash and "Software\A"
    // matches.
    const std::size_t end = levels_.back().end;
    if (end <= path.size() && (end == path.size() || path[end] == L'\\') &&
        SameText(path.substr(0, end), std::wstring_view(openPath_).substr(0, end))) {
      break;
    }
    levels_.pop_back();
  }
  // An empty path is the root itself, and the loop above has then popped every level, since each
  // pushed level has a positive end.
  if (path.empty()) {
    current_ = root;
    return;
  }
  // The new key is the deepest open one, as when the same key line repeats.
  if (!levels_.empty() && levels_.back().end == path.size()) {
    current_ = levels_.back().key.get();
    return;
  }
  const HKey parent = levels_.empty() ? root : levels_.back().key.get();
  // Only the part below the kept parent is created, in one call: "C" in the example above.
  scratch_.assign(path.substr(levels_.empty() ? 0 : levels_.back().end + 1));
  HKey created = 0;
  const long code = api_.CreateKey(parent, scratch_, access, created);
  // On failure the parents stay open and current_ stays 0, so this section's values are skipped
  // without further messages.
  if (code != 0) {
    Failure(line, L"cannot create the key " + KeyName(root, path), code);
    return;
  }
  levels_.push_back({path.size(), UniqueKey(api_, created)});
  openPath_.assign(path);
  current_ = created;
}

void RegistryApplier::DeleteKey(std::size_t line, HKey root, std::wstring_view path) {
  // Open keys may lie in the deleted tree.
  DropOpenKeys();
  current_ = 0;
  scratch_.assign(path);
  TNefoRegistry reg(GetRegAccess(scratch_, false, true));
  reg.SetRootKey(root);
  // A key that is already absent counts as deleted.
  if (!reg.DeleteKey(scratch_) && reg.LastError() != platform::kErrorFileNotFound) {
    Failure(line, L"cannot delete the key " + KeyName(root, path), reg.LastError());
  }
}

void RegistryApplier::SetValue(std::size_t line, std::wstring_view name, std::uint32_t type,
                               std::span<const std::uint8_t> data) {
  if (current_ == 0) return;  // its key failed, which is reported already
  name_.assign(name);
  const long code = api_.SetValue(current_, name_, type, data.data(), static_cast<std::uint32_t>(data.size()));
  if (code != 0) Failure(line, L"cannot set the value " + ValueName(name), code);
}

void RegistryApplier::DeleteValue(std::size_t line, std::wstring_view name) {
  if (current_ == 0) return;
  name_.assign(name);
  const long code = api_.DeleteValue(current_, name_);
  // Deleting a value that is not there is not a failure, the same as for keys.
  if (code != 0 && code != platform::kErrorFileNotFound)
    Failure(line, L"cannot delete the value " + ValueName(name), code);
}

bool RegistryApplier::Succeeded(std::wstring& error) const {
  if (failures_ == 0) return true;
  error = firstFailure_;
  // Three failures give the first message followed by " (3 operations failed in all)".
  if (failures_ > 1) error += L" (" + Widen(std::to_string(failures_)) + L" operations failed in all)";
  return false;
}

void RegistryApplier::DropOpenKeys() {
  levels_.clear();
  openPath_.clear();
  // Resetting root_ makes the next BeginKey start a fresh stack even for the same root.
  root_ = 0;
}

std::wstring RegistryApplier::KeyName(HKey root, std::wstring_view path) {
  std::wstring name = RootKeyLongName(root);
  if (!path.empty()) name += L"\\" + std::wstring(path);
  return name;
}

std::wstring RegistryApplier::ValueName(std::wstring_view name) const {
  // Names the value after the deepest open key's path, or the bare root when none is open; the
  // default value shows as "@".
  return (name.empty() ? std::wstring(L"@") : L"\"" + std::wstring(name) + L"\"") + L" of " +
         KeyName(root_, openPath_.substr(0, levels_.empty() ? 0 : levels_.back().end));
}

void RegistryApplier::Failure(std::size_t line, const std::wstring& what, long code) {
  // Every failure is counted, but the message is formatted only for the first.
  if (failures_++ == 0) firstFailure_ = AtLine(source_, line) + what + L": " + api_.ErrorMessage(code);
}

}  // namespace kelvara
