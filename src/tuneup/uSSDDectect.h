// Whether the machine has a solid-state disk, and its chassis type, over
// the platform's machine facility (none: no SSD, chassis 0).
#pragma once

#include <cstdint>
#include <vector>

namespace kelvara {

// The disk numbers under every fixed drive from A: to Z:, each once, in
// order of discovery.
std::vector<std::uint32_t> FixedDiskNumbers();
// One of those disks is solid-state: it incurs no seek penalty (Windows 6.1
// and later) or reports a non-rotating medium in its ATA identify data
// (earlier Windows). A disk that cannot be asked counts as rotating.
bool IsSSDPresent();
// The system enclosure's first chassis type; 0 when unknown.
int GetChassisType();
// Chassis type 3, a desktop.
bool IsDesktopChassis();

}  // namespace kelvara
