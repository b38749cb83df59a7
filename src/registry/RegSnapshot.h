// A whole registry as registry export files: loading one or more exports
// into the snapshot store the program examines, and saving it back as one
// export.
//
// A full export made by Windows holds HKEY_LOCAL_MACHINE, HKEY_USERS and
// also HKEY_CLASSES_ROOT, HKEY_CURRENT_USER (and HKEY_CURRENT_CONFIG)
// sections; the registry maps those onto their real places, so loading
// them again writes the same keys. An export made by Wine holds only the
// first two.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/snapshot/StoreBuilder.h"

namespace kelvara {

namespace platform {
class RegistryStore;
}

// Files larger than this are refused (a registry export is far smaller).
inline constexpr std::uint64_t kMaxRegFileBytes = std::uint64_t{4} << 30;

// Reads exports, each in one pass that checks and builds at once, into a
// fresh registry that replaces the store's content only when every file
// has been read: a file that cannot be read or holds a malformed line
// anywhere, even at its very end, leaves the store as it was.
//
// Sections under HKEY_CURRENT_USER and HKEY_CLASSES_ROOT are views whose
// keys lie in the running user's hive, and which user that is can be
// decided only once every file is read (see UserHives). They are kept in
// the order read and applied by Install after everything else, through
// the registry facility, as a restore would apply them.
class RegSnapshotReader {
 public:
  RegSnapshotReader();
  RegSnapshotReader(const RegSnapshotReader&) = delete;
  RegSnapshotReader& operator=(const RegSnapshotReader&) = delete;
  ~RegSnapshotReader();

  // Reads the files in order; false with the error naming the file, the
  // line and the fault, or the file when memory ran out while loading it.
  // Call once.
  bool Read(const std::vector<std::wstring>& fileNames, std::wstring& error);

  // What was read, before Install: the machine and users trees (look
  // sub-keys up through the builder), the sub-keys of HKEY_USERS in the
  // order they first appear, and the warnings ("file, line N: what").
  [[nodiscard]] platform::StoreBuilder& Built() noexcept { return builder_; }
  [[nodiscard]] const std::vector<std::wstring>& UserHives() const noexcept { return userHives_; }
  [[nodiscard]] const std::vector<std::wstring>& Warnings() const noexcept { return warnings_; }

  // Makes what was read the content of `store`, which must be the store
  // of the installed registry facility.
  bool Install(platform::RegistryStore& store, std::wstring& error);

 private:
  struct DeferredSections;
  platform::StoreBuilder builder_;
  std::unique_ptr<DeferredSections> deferred_;
  std::vector<std::wstring> fileNames_;
  std::vector<std::wstring> userHives_;
  std::vector<std::wstring> warnings_;
};

// Reads the files and installs them into the installed snapshot store.
bool LoadRegistrySnapshot(const std::vector<std::wstring>& fileNames, std::wstring& error,
                          std::vector<std::wstring>* warnings = nullptr);
// Writes the HKEY_LOCAL_MACHINE and HKEY_USERS trees as one export, with
// the values of the roots themselves; an empty registry gives the header
// line alone.
bool SaveRegistrySnapshot(const std::wstring& fileName, std::wstring& error);

}  // namespace kelvara
