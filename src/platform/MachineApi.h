// Facts about the machine's hardware the tune-up needs: the physical disks
// under a volume, whether a disk is solid-state, and the chassis type. Each
// query turns every failure into "no answer". (Drive types are asked of
// FileSystemApi.)
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvara::platform {

class MachineApi {
 public:
  virtual ~MachineApi() = default;
  // The physical disk numbers of the volume of "<letter>:\", each once, in
  // the order of its extents; empty when they cannot be read.
  virtual std::vector<std::uint32_t> VolumeDiskNumbers(wchar_t letter) = 0;
  // The storage seek-penalty query (Windows 6.1 and later): true when the
  // disk incurs no seek penalty; nullopt when it cannot be asked.
  virtual std::optional<bool> NoSeekPenalty(std::uint32_t disk) = 0;
  // The ATA identify data (earlier Windows): true when the disk reports a
  // non-rotating medium; nullopt when it cannot be asked.
  virtual std::optional<bool> AtaNonRotating(std::uint32_t disk) = 0;
  // The first chassis type of the system enclosure (1 to 255); 0 when it
  // cannot be read or is out of range.
  virtual int ChassisType() = 0;
};

}  // namespace kelvara::platform
