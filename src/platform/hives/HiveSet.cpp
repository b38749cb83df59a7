/*
 * Keeps the list of loaded hive mounts and drives both directions. Load checks a hive's header and
 * copies the hive into the builder under its mount key. CheckReplaceable checks that every file
 * may be rewritten, and WriteBack turns the store's current keys back into each hive. Hives
 * mounted inside another hive are tracked so that the outer hive's write skips their sub-trees.
 */
#include "platform/hives/HiveSet.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/Text.h"
#include "platform/hives/HiveLoader.h"
#include "platform/hives/HiveUpdate.h"
#include "platform/snapshot/KeyName.h"

namespace kelvara::platform {
namespace {

// Whether `inner` lies strictly below `outer`; `relative` gets the rest.
bool Inside(const HiveMount& outer, const HiveMount& inner, std::vector<std::u16string>& relative) {
  // Needs the same base and a strictly longer path: outer [A] and inner [A, Software, Classes]
  // give relative [Software, Classes].
  if (outer.base != inner.base || inner.parts.size() <= outer.parts.size()) return false;
  for (std::size_t i = 0; i < outer.parts.size(); ++i) {
    if (!SameName(outer.parts[i], inner.parts[i])) return false;
  }
  relative.assign(inner.parts.begin() + static_cast<std::ptrdiff_t>(outer.parts.size()), inner.parts.end());
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool HiveSet::Load(HiveMount mount, StoreBuilder& builder, std::wstring& error) {
  // Two mounts count as the same key when their bases match and every part matches by SameName.
  for (const HiveMount& other : mounts_) {
    if (other.base == mount.base && other.parts.size() == mount.parts.size() &&
        std::equal(other.parts.begin(), other.parts.end(), mount.parts.begin(), SameName)) {
      error = L"\"" + mount.fileName + L"\" and \"" + other.fileName + L"\" are both given for the same key";
      return false;
    }
  }
  mount.header = ReadHiveHeader(mount.fileName);
  if (mount.header.state != HiveHeader::State::Intact) {
    error = L"\"" + mount.fileName + L"\": " + mount.header.fault;
    return false;
  }
  // Creates every key above the mount point; parts must hold at least one name, because back()
  // below needs it.
  KeyNode* parent = &builder.Root(mount.base);
  for (std::size_t i = 0; i + 1 < mount.parts.size(); ++i) parent = &builder.Child(*parent, mount.parts[i]);
  // Clears whatever an earlier, outer hive loaded at this key, so the inner hive replaces it
  // instead of merging with it.
  builder.DeleteChild(*parent, mount.parts.back());
  if (!LoadHive(mount.fileName, builder, builder.Child(*parent, mount.parts.back()), error)) return false;
  // The mount is kept only after a full load, so a file that fails leaves mounts_ unchanged.
  mounts_.push_back(std::move(mount));
  return true;
}

bool HiveSet::CheckReplaceable(std::wstring& error) const {
  for (const HiveMount& mount : mounts_) {
    const std::wstring quoted = L"\"" + mount.fileName + L"\"";
    if (mount.header.HasPendingLog()) {
      error = quoted + L" was not closed cleanly and its transaction log holds changes not yet in it (" +
              mount.header.logs.front() + L"); replaying the log is not supported, so it is not changed";
      return false;
    }
    const std::string path = ToUtf8(mount.fileName);
    const std::string folder = FolderOf(path);
    struct statvfs volume {};
    // A failing statvfs is not treated as an error; only a volume known to be read-only is.
    if (statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0) {
      error = quoted + L" lies on a read-only volume";
      return false;
    }
    // Without any write permission the file is read-only even for a
    // superuser, whom access() lets write anything.
    struct stat file {};
    if (stat(path.c_str(), &file) != 0 || (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        access(path.c_str(), W_OK) != 0) {
      error = quoted + L" is read-only";
      return false;
    }
    // The temporary replacement is created in this same folder, so the folder itself must be
    // writable.
    if (access(folder.c_str(), W_OK) != 0) {
      error = L"the folder of " + quoted + L" does not take new files (its replacement is written there first)";
      return false;
    }
  }
  return true;
}

bool HiveSet::WriteBack(RegistryStore& store, const std::function<void(const std::wstring&)>& afterCommit,
                        std::vector<std::wstring>& written, std::wstring& error) const {
  std::vector<std::unique_ptr<HiveUpdate>> updates;
  {
    // The shared lock covers only reading the store into in-memory hives; the files are written
    // after it is released.
    auto lock = store.LockShared();
    for (const HiveMount& mount : mounts_) {
      std::vector<std::vector<std::u16string>> kept;
      for (const HiveMount& other : mounts_) {
        // Every mount that lies below this one becomes a kept path, so its keys are neither
        // written into this hive nor deleted from it.
        if (std::vector<std::u16string> relative; Inside(mount, other, relative)) kept.push_back(std::move(relative));
      }
      const KeyRef tree = store.Find(KeyPath{mount.base, mount.parts});
      if (!tree) {
        error = L"\"" + mount.fileName + L"\" was left unchanged: its root key is gone from the registry";
        return false;
      }
      auto update = std::make_unique<HiveUpdate>();
      if (!update->Open(mount.fileName, error) || !update->Apply(*tree.node, kept, error)) return false;
      // updates gets exactly one entry per mount, in order, so updates[i] matches mounts_[i]
      // below.
      updates.push_back(std::move(update));
    }
  }
  for (std::size_t i = 0; i < mounts_.size(); ++i) {
    if (!updates[i]->Changed()) continue;
    // The index keeps the temporary names of different hives distinct. A failure here leaves the
    // files committed before it already replaced and listed in written.
    if (!updates[i]->Commit(static_cast<std::uint32_t>(i), error)) return false;
    written.push_back(mounts_[i].fileName);
    if (afterCommit) afterCommit(mounts_[i].fileName);
  }
  return true;
}

}  // namespace kelvara::platform
