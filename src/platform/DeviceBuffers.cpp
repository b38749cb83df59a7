/*
 * Reads fields from raw device-query buffers at offsets the caller supplies. Every read is
 * bounds-checked: a short buffer yields 0, false or a shortened list rather than reading past the
 * end. The extent helpers size and decode a disk-extents answer, while the other two read one
 * IDENTIFY word and clamp a chassis number.
 */
#include "platform/DeviceBuffers.h"

#include <algorithm>
#include <cstring>

namespace kelvara::platform {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Out-of-range offsets give 0. memcpy avoids an unaligned read, and the value is in native byte
  // order.
  if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

std::uint32_t ExtentCount(const std::vector<std::uint8_t>& answer, const DiskExtentsLayout& layout) {
  if (layout.countOffset + sizeof(std::uint32_t) > answer.size()) return 0;
  return Read32(answer, layout.countOffset);
}

std::size_t ExtentsBufferSize(std::uint32_t extents, const DiskExtentsLayout& layout) {
  // With the default layout, 3 extents need 8 + 3*24 = 80 bytes, and 0 extents still get room for
  // one (32 bytes).
  return layout.firstExtentOffset + std::max<std::size_t>(extents, 1) * layout.extentSize;
}

std::vector<std::uint32_t> DiskNumbersOfExtents(const std::vector<std::uint8_t>& answer,
                                                const DiskExtentsLayout& layout) {
  std::vector<std::uint32_t> disks;
  const std::uint32_t count = ExtentCount(answer, layout);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t extent = layout.firstExtentOffset + std::size_t{i} * layout.extentSize;
    // The loop stops at the first extent the buffer does not hold whole, even when the count
    // claims more.
    if (extent + layout.extentSize > answer.size()) break;
    const std::uint32_t disk = Read32(answer, extent + layout.diskNumberOffset);
    if (std::find(disks.begin(), disks.end(), disk) == disks.end()) disks.push_back(disk);
  }
  return disks;
}

bool IdentifyReportsNonRotating(const std::vector<std::uint8_t>& buffer, std::size_t dataOffset) {
  // Word 217 starts at byte 434 of the IDENTIFY data.
  const std::size_t word = dataOffset + 217 * 2;
  if (word + 2 > buffer.size()) return false;
  // The low byte comes first, as the words are little-endian.
  return (buffer[word] | (buffer[word + 1] << 8)) == 1;
}

int ChassisTypeNumber(long long reported) { return reported >= 1 && reported <= 255 ? static_cast<int>(reported) : 0; }

}  // namespace kelvara::platform
