/*
 * Rewrites one hive from a store sub-tree in three steps called in order. Open loads the file into
 * hivex as writable. Apply walks the store's keys and the hive's keys side by side: it rewrites
 * the values of keys whose write time differs, adds missing sub-trees through AddTree and deletes
 * keys the store lacks. Commit writes the result to a temporary file that replaces the original by
 * rename. Paths belonging to hives mounted inside this one are skipped throughout, and changed_
 * records whether any edit was made.
 */
#include "platform/hives/HiveUpdate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/TemporaryNames.h"
#include "platform/Text.h"
#include "platform/hives/HivePath.h"
#include "platform/snapshot/KeyName.h"
#include "platform/snapshot/PosixHostFiles.h"

namespace kelvara::platform {
namespace {

struct NameLess {
  using is_transparent = void;
  // Transparent, so that find can take a key's name without first copying it into a string; order
  // and equality follow CompareNames.
  bool operator()(std::u16string_view a, std::u16string_view b) const noexcept { return CompareNames(a, b) < 0; }
};

bool SameValues(const std::vector<HiveValue>& stored, const KeyNode& key) {
  // Equal counts, plus a match for each stored value by name, type, size and bytes, mean the key
  // needs no rewrite.
  if (stored.size() != key.ValueCount()) return false;
  for (const HiveValue& value : stored) {
    const ValueEntry* wanted = key.FindValue(value.name);
    if (wanted == nullptr || wanted->Type() != value.type || wanted->Size() != value.data.size() ||
        !std::equal(value.data.begin(), value.data.end(), wanted->Data())) {
      return false;
    }
  }
  return true;
}

std::wstring Reason(int code) { return FromUtf8(std::strerror(code)); }

// Flushes a file, or a folder's entries, to the disk; the descriptor is
// closed whatever happens.
bool Flush(const std::string& path, int flags) {
  // Closes the descriptor on every early return.
  struct Descriptor {
    int fd;
    ~Descriptor() {
      if (fd >= 0) close(fd);
    }
  } opened{open(path.c_str(), flags | O_RDONLY | O_CLOEXEC)};
  if (opened.fd < 0 || fsync(opened.fd) != 0) return false;
  // On success the descriptor is taken out of the guard, so that an error from close itself is
  // reported.
  const int fd = std::exchange(opened.fd, -1);
  return close(fd) == 0;
}

}  // namespace

bool HiveUpdate::Open(const std::wstring& fileName, std::wstring& error) {
  fileName_ = fileName;
  changed_ = false;
  // Resets the state so that the object can be opened again; the hive is changed only in memory
  // until Commit.
  hive_ = OpenHive(fileName, true, error);
  return hive_ != nullptr;
}

// Puts the key's path into the message and always returns false, so callers can return its result
// directly.
bool HiveUpdate::Fail(hive_node_h node, const std::wstring& what, std::wstring& error) {
  error = L"\"" + fileName_ + L"\", key \"" + HiveKeyPath(hive_.get(), node) + L"\": " + what;
  return false;
}

bool HiveUpdate::ApplyValues(hive_node_h node, const KeyNode& key, std::wstring& error) {
  std::vector<HiveValue> stored;
  if (!HiveValues(hive_.get(), node, stored)) return Fail(node, L"a value is damaged", error);
  // Skipping identical values keeps an unchanged key from marking the hive as changed.
  if (SameValues(stored, key)) return true;
  std::vector<std::string> names(key.ValueCount());
  std::vector<hive_set_value> wanted(key.ValueCount());
  for (std::size_t i = 0; i < key.ValueCount(); ++i) {
    const ValueEntry& value = key.ValueAt(i);
    // Every value is checked before anything is written, so a value that is too large leaves this
    // key untouched.
    if (value.Size() > kLargestCellValue) {
      return Fail(node,
                  L"the value \"" + FromUtf16(value.Name()) + L"\" holds " + std::to_wstring(value.Size()) +
                      L" bytes; the key's values cannot be rewritten in a form Windows reads back",
                  error);
    }
    // names is sized once and never grows, so the pointers each hive_set_value keeps into it stay
    // valid.
    names[i] = ToUtf8(FromUtf16(value.Name()));
    wanted[i] = HiveSetValue(names[i], value.Type(), value.Data(), value.Size());
  }
  // Replaces all of the key's values at once with the wanted list.
  if (hivex_node_set_values(hive_.get(), node, wanted.size(), wanted.data(), 0) != 0) {
    return Fail(node, L"its values cannot be written (" + Reason(errno) + L")", error);
  }
  changed_ = true;
  return true;
}

bool HiveUpdate::AddTree(hive_node_h parent, const KeyNode& key, const KeptPaths& kept,
                         const std::vector<std::u16string>& path, std::wstring& error) {
  // path is non-empty only while the key may still lead to a kept sub-tree.
  struct Pending {
    hive_node_h under;
    const KeyNode* key;
    std::vector<std::u16string> path;  // tracked while it leads towards a kept sub-tree
  };
  std::vector<Pending> pending{{parent, &key, path}};
  while (!pending.empty()) {
    Pending current = std::move(pending.back());
    pending.pop_back();
    const hive_node_h added =
        hivex_node_add_child(hive_.get(), current.under, ToUtf8(FromUtf16(current.key->Name())).c_str());
    if (added == 0) {
      return Fail(current.under,
                  L"the sub-key \"" + FromUtf16(current.key->Name()) + L"\" cannot be added (" + Reason(errno) + L")",
                  error);
    }
    changed_ = true;
    if (!ApplyValues(added, *current.key, error)) return false;
    for (std::size_t i = 0; i < current.key->ChildCount(); ++i) {
      const KeyNode& child = current.key->ChildAt(i);
      std::vector<std::u16string> childPath;
      if (!current.path.empty()) {
        childPath = current.path;
        childPath.emplace_back(child.Name());
        // A kept child belongs to an inner hive and is not copied into this one.
        if (kept.Is(childPath)) continue;
        // Once no kept path lies below, tracking stops and the rest of the sub-tree is copied
        // whole.
        if (!kept.LeadsTo(childPath)) childPath.clear();
      }
      pending.push_back(Pending{added, &child, std::move(childPath)});
    }
  }
  return true;
}

bool HiveUpdate::Apply(const KeyNode& tree, const std::vector<std::vector<std::u16string>>& keptPaths,
                       std::wstring& error) {
  hive_h* h = hive_.get();
  const KeptPaths kept(keptPaths);
  struct Pending {
    hive_node_h node;
    const KeyNode* key;
    std::vector<std::u16string> path;  // tracked while it leads towards a kept sub-tree
    bool tracked;
  };
  // Tracking starts at the root only when there are kept paths at all.
  std::vector<Pending> pending{{hivex_root(h), &tree, {}, !kept.Empty()}};
  std::u16string name;
  while (!pending.empty()) {
    Pending current = std::move(pending.back());
    pending.pop_back();
    const std::int64_t written = hivex_node_timestamp(h, current.node);
    // A matching write time means the key's values are taken as unchanged and are not compared; a
    // time of zero or less always leads to a comparison.
    const bool keyChanged = written <= 0 || static_cast<std::uint64_t>(written) != current.key->LastWriteTime();
    if (keyChanged && !ApplyValues(current.node, *current.key, error)) return false;
    HiveList children;
    if (!HiveChildren(h, current.node, children)) return Fail(current.node, L"the sub-key list is damaged", error);
    // Sub-keys still left in this map at the end have no counterpart in the store and are deleted.
    std::map<std::u16string, hive_node_h, NameLess> inHive;
    for (std::size_t i = 0; children[i] != 0; ++i) {
      if (!HiveNodeName(h, children[i], name)) return Fail(children[i], L"the name is damaged", error);
      inHive.emplace(name, children[i]);
    }
    for (std::size_t i = 0; i < current.key->ChildCount(); ++i) {
      const KeyNode& child = current.key->ChildAt(i);
      std::vector<std::u16string> path;
      bool tracked = false;
      if (current.tracked) {
        path = current.path;
        path.emplace_back(child.Name());
        // An inner hive's root key stays in this hive as stored; removing it from the map keeps it
        // from being deleted.
        if (kept.Is(path)) {
          inHive.erase(std::u16string(child.Name()));
          continue;
        }
        tracked = kept.LeadsTo(path);
      }
      const auto found = inHive.find(child.Name());
      if (found == inHive.end()) {
        // A key made only to reach a hive mounted inside this one is not
        // this hive's.
        if (tracked && kept.OnlyOnTheWay(child, path)) continue;
        // The tracked path is passed along so that AddTree still skips kept keys further down.
        if (!AddTree(current.node, child, kept, tracked ? path : std::vector<std::u16string>{}, error)) return false;
        continue;
      }
      pending.push_back(
          Pending{found->second, &child, tracked ? std::move(path) : std::vector<std::u16string>{}, tracked});
      inHive.erase(found);
    }
    for (const auto& [childName, node] : inHive) {
      // A kept key that the store does not list is also left alone.
      if (current.tracked) {
        std::vector<std::u16string> path = current.path;
        path.push_back(childName);
        if (kept.Is(path)) continue;
      }
      if (hivex_node_delete_child(h, node) != 0) {
        return Fail(node, L"it cannot be removed (" + Reason(errno) + L")", error);
      }
      changed_ = true;
    }
  }
  return true;
}

bool HiveUpdate::Commit(std::uint32_t serial, std::wstring& error) {
  const std::string target = ToUtf8(fileName_);
  const std::size_t slash = target.rfind('/');
  // The temporary goes in the target's own folder, so the rename below replaces the file within
  // one file system.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::wstring name = FromUtf8(slash == std::string::npos ? target : target.substr(slash + 1));
  // Clears leftovers from earlier runs before a new temporary is made.
  RemoveStaleTemporaries(folder);
  // The process id and the serial make the name distinct between processes and between the hives
  // of one write.
  const std::string temporary =
      folder + "/" + ToUtf8(TemporaryFileName(name, static_cast<std::uint32_t>(getpid()), serial));
  const auto fail = [&](const std::wstring& what, int code) {
    unlink(temporary.c_str());
    error = L"\"" + fileName_ + L"\" was left unchanged: " + what + L" (" + Reason(code) + L")";
    return false;
  };
  if (hivex_commit(hive_.get(), temporary.c_str(), 0) != 0) return fail(L"the new hive cannot be written", errno);
  // The replacement keeps the permissions of the file it replaces.
  if (struct stat old{}; stat(target.c_str(), &old) == 0) chmod(temporary.c_str(), old.st_mode & 07777);
  // The new file's data reaches the disk before the rename, so the target name never points at
  // unflushed data.
  if (!Flush(temporary, 0)) return fail(L"the new hive cannot be flushed to the disk", errno);
  if (rename(temporary.c_str(), target.c_str()) != 0) return fail(L"the new hive cannot replace it", errno);
  // Flushing the folder makes the rename itself durable; the target is already replaced at this
  // point, so the temporary is not removed here.
  if (!Flush(folder, O_DIRECTORY)) {
    error = L"\"" + fileName_ + L"\" was replaced, but its folder cannot be flushed (" + Reason(errno) + L")";
    return false;
  }
  return true;
}

}  // namespace kelvara::platform
