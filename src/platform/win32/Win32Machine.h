// MachineApi over the real system: volume disk extents, the storage
// seek-penalty query, ATA identify through pass-through, and the chassis
// type from WMI (root\cimv2, Win32_SystemEnclosure).
#pragma once

#include "platform/MachineApi.h"

namespace kelvara::platform::win32 {

class Win32Machine final : public MachineApi {
 public:
  std::vector<std::uint32_t> VolumeDiskNumbers(wchar_t letter) override;
  std::optional<bool> NoSeekPenalty(std::uint32_t disk) override;
  std::optional<bool> AtaNonRotating(std::uint32_t disk) override;
  int ChassisType() override;
};

}  // namespace kelvara::platform::win32
