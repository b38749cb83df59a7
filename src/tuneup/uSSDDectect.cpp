/*
 * Collects the disks behind fixed drive letters and reports an SSD when any of them answers as
 * solid-state, picking the query by Windows version. It also reads the chassis type. Without a
 * machine facility, every function falls back to no disks, no SSD and chassis 0.
 */
#include "tuneup/uSSDDectect.h"

#include <algorithm>
#include <string>

#include "platform/Platform.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {

std::vector<std::uint32_t> FixedDiskNumbers() {
  std::vector<std::uint32_t> disks;
  platform::MachineApi* machine = platform::Machine();
  if (machine == nullptr) return disks;
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    // Only fixed drives are asked. A disk holding several volumes is listed once.
    if (platform::Files().DriveType(std::wstring{letter, L':', L'\\'}) != platform::kDriveFixed) continue;
    for (std::uint32_t disk : machine->VolumeDiskNumbers(letter)) {
      if (std::find(disks.begin(), disks.end(), disk) == disks.end()) disks.push_back(disk);
    }
  }
  return disks;
}

bool IsSSDPresent() {
  platform::MachineApi* machine = platform::Machine();
  if (machine == nullptr) return false;
  const platform::OsVersion& version = GetOsVersion();
  // For example, 6.1 and 10.0 use the seek-penalty query; 6.0 uses ATA identify data.
  const bool seekPenaltyQuery = version.major > 6 || (version.major == 6 && version.minor >= 1);
  for (std::uint32_t disk : FixedDiskNumbers()) {
    const std::optional<bool> solid = seekPenaltyQuery ? machine->NoSeekPenalty(disk) : machine->AtaNonRotating(disk);
    if (solid.value_or(false)) return true;
  }
  return false;
}

int GetChassisType() {
  platform::MachineApi* machine = platform::Machine();
  return machine == nullptr ? 0 : machine->ChassisType();
}

bool IsDesktopChassis() { return GetChassisType() == 3; }

}  // namespace kelvara
