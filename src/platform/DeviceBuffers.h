// The answers of the device queries behind MachineApi, read from their
// raw buffers. The layouts come from the caller (sizeof and offsetof of the
// system's structures), so the same code reads 32-bit and 64-bit answers
// and is tested without the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvara::platform {

// Where the fields of a disk-extents answer lie.
struct DiskExtentsLayout {
  std::size_t countOffset = 0;        // the number of extents (32-bit)
  std::size_t firstExtentOffset = 8;  // the first extent
  std::size_t extentSize = 24;        // one extent
  std::size_t diskNumberOffset = 0;   // the disk number within an extent (32-bit)
};

// The number of extents the answer says it holds; 0 when the buffer is
// too short for it.
std::uint32_t ExtentCount(const std::vector<std::uint8_t>& answer, const DiskExtentsLayout& layout);
// The buffer size that holds `extents` extents (at least one).
std::size_t ExtentsBufferSize(std::uint32_t extents, const DiskExtentsLayout& layout);
// The disk numbers of the extents the buffer holds whole, each once, in
// order of discovery.
std::vector<std::uint32_t> DiskNumbersOfExtents(const std::vector<std::uint8_t>& answer,
                                                const DiskExtentsLayout& layout);

// The ATA IDENTIFY DEVICE data (512 bytes, little-endian words) at
// `dataOffset` of the pass-through buffer reports a non-rotating medium:
// word 217 is 1. False when the buffer is too short.
bool IdentifyReportsNonRotating(const std::vector<std::uint8_t>& buffer, std::size_t dataOffset);

// A chassis type as the enclosure reports it, as a number: 1 to 255 stay,
// anything else is 0.
int ChassisTypeNumber(long long reported);

}  // namespace kelvara::platform
