// The device answers read from their raw buffers, with the 64-bit layouts
// of the system structures and a 32-bit one.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/DeviceBuffers.h"

namespace kelvara::platform {
namespace {

// VOLUME_DISK_EXTENTS on x64: the count, 4 bytes of padding, then 24-byte
// DISK_EXTENTs whose disk number comes first.
constexpr DiskExtentsLayout kX64{0, 8, 24, 0};

std::vector<std::uint8_t> Extents(std::uint32_t claimed, const std::vector<std::uint32_t>& disks,
                                  const DiskExtentsLayout& layout) {
  std::vector<std::uint8_t> buffer(ExtentsBufferSize(static_cast<std::uint32_t>(disks.size()), layout), 0xCD);
  std::memcpy(buffer.data() + layout.countOffset, &claimed, 4);
  for (std::size_t i = 0; i < disks.size(); ++i) {
    std::memcpy(buffer.data() + layout.firstExtentOffset + i * layout.extentSize + layout.diskNumberOffset, &disks[i],
                4);
  }
  return buffer;
}

TEST(DeviceBuffers, DiskExtentsGiveEachDiskOnceAndAskForRoomForTheRest) {
  struct Case {
    const char* what;
    std::uint32_t claimed;
    std::vector<std::uint32_t> held;
    std::vector<std::uint32_t> disks;
  };
  const Case cases[] = {
      {"one extent", 1, {0}, {0}},
      {"a volume over two disks", 2, {3, 1}, {3, 1}},
      {"a disk twice", 3, {2, 2, 5}, {2, 5}},
      {"more claimed than the buffer holds", 4, {7}, {7}},
      {"none", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DiskNumbersOfExtents(Extents(c.claimed, c.held, kX64), kX64), c.disks);
  }
  // The first answer of a query with room for one extent: the count says
  // how much room to make.
  const std::vector<std::uint8_t> first = Extents(3, {4}, kX64);
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(ExtentCount(first, kX64), 3u);
  EXPECT_EQ(ExtentsBufferSize(3, kX64), 2u * 24 + 32);
  EXPECT_EQ(ExtentCount({1, 0}, kX64), 0u);
  const DiskExtentsLayout x86{0, 8, 24, 0};
  EXPECT_EQ(DiskNumbersOfExtents(Extents(2, {9, 8}, x86), x86), (std::vector<std::uint32_t>{9, 8}));
}

TEST(DeviceBuffers, IdentifyWord217SaysNonRotating) {
  for (std::size_t header : {std::size_t{40}, std::size_t{48}}) {
    SCOPED_TRACE(header);
    std::vector<std::uint8_t> buffer(header + 512, 0);
    EXPECT_FALSE(IdentifyReportsNonRotating(buffer, header));
    buffer[header + 434] = 1;
    EXPECT_TRUE(IdentifyReportsNonRotating(buffer, header));
    buffer[header + 435] = 1;  // 0x0101: a rotation rate, not "non-rotating"
    EXPECT_FALSE(IdentifyReportsNonRotating(buffer, header));
    buffer.resize(header + 435);
    EXPECT_FALSE(IdentifyReportsNonRotating(buffer, header));
  }
}

TEST(DeviceBuffers, ChassisTypesOutsideOneTo255CountAsUnknown) {
  const std::pair<long long, int> cases[] = {{3, 3}, {1, 1}, {255, 255}, {0, 0}, {256, 0}, {-1, 0}, {0x10003, 0}};
  for (const auto& [reported, number] : cases) EXPECT_EQ(ChassisTypeNumber(reported), number) << reported;
}

}  // namespace
}  // namespace kelvara::platform
