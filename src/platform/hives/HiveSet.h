// The hive files an offline Windows installation's registry is read from,
// each mounted where Windows loads it (HKLM\SOFTWARE, HKLM\SYSTEM,
// HKU\<SID> for a profile's NTUSER.DAT, HKU\<SID>\Software\Classes - the
// store's place of HKU\<SID>_Classes - for its UsrClass.dat), and the
// writing of the registry's changes back into them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/hives/HiveHeader.h"
#include "platform/snapshot/RegistryStore.h"
#include "platform/snapshot/StoreBuilder.h"

namespace kelvara::platform {

struct HiveMount {
  KeyBase base = KeyBase::Machine;
  std::vector<std::u16string> parts;  // the key the hive's root becomes
  std::wstring fileName;              // host path
  HiveHeader header;                  // as read before loading
};

class HiveSet {
 public:
  // Checks the file's header and loads it into `builder` at `mount`; a
  // hive mounted inside another one is loaded after it and replaces what
  // the outer hive holds there. False with `error` naming the file (not a
  // hive, damaged, or a second file for the same key); the builder is
  // then to be discarded.
  bool Load(HiveMount mount, StoreBuilder& builder, std::wstring& error);

  [[nodiscard]] const std::vector<HiveMount>& Mounts() const noexcept { return mounts_; }

  // Whether every hive may be rewritten: its header shows no changes
  // left in a transaction log, and the file, its folder and the volume
  // are writable. False with `error` naming the first file that is not.
  bool CheckReplaceable(std::wstring& error) const;

  // Writes the store's keys back into the hives whose keys changed: first
  // every hive's changes are made in memory (a failure there writes
  // nothing), then each changed hive replaces its file in turn, and
  // `afterCommit` is called with each replaced file. `written` lists
  // them. False with `error` naming the file.
  bool WriteBack(RegistryStore& store, const std::function<void(const std::wstring&)>& afterCommit,
                 std::vector<std::wstring>& written, std::wstring& error) const;

 private:
  std::vector<HiveMount> mounts_;
};

}  // namespace kelvara::platform
