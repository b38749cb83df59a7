// The machine and network facilities of the win32 backend on the machine
// that runs the tests (Wine under scripts/test): every real call runs and
// answers within its range; Wine has no solid-state disk, no chassis
// record it can be sure of, and no dial-up connection.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <iostream>

#include "platform/win32/Win32Machine.h"
#include "platform/win32/Win32Network.h"

namespace kelvara::platform {
namespace {

TEST(Win32Machine, TheDiskAndChassisQueriesAnswerWithinTheirRanges) {
  win32::Win32Machine machine;
  const std::vector<std::uint32_t> disks = machine.VolumeDiskNumbers(L'C');
  for (std::uint32_t disk : disks) {
    EXPECT_NE(machine.NoSeekPenalty(disk), std::optional<bool>(true)) << disk;
    EXPECT_NE(machine.AtaNonRotating(disk), std::optional<bool>(true)) << disk;
  }
  EXPECT_EQ(machine.NoSeekPenalty(99), std::nullopt);
  EXPECT_EQ(machine.AtaNonRotating(99), std::nullopt);
  EXPECT_TRUE(machine.VolumeDiskNumbers(L'0').empty());
  // Wine's enclosure reports type 2 ("unknown") in a 16-bit array that
  // claims 32-bit elements.
  const int chassis = machine.ChassisType();
  EXPECT_GE(chassis, 1);
  EXPECT_LE(chassis, 255);
  std::cout << "C: disks " << disks.size() << ", chassis type " << chassis << "\n";
}

TEST(Win32Network, DialUpAdaptersAndDnsAnswer) {
  win32::Win32Network network;
  EXPECT_EQ(network.RasConnectionCount().value_or(0), 0u);
  const auto adapters = network.Adapters();
  if (adapters) {
    for (const NetworkAdapter& a : *adapters) EXPECT_FALSE(a.name.empty());
  }
  const std::vector<std::string> dns = network.DnsServers();
  for (const std::string& server : dns) EXPECT_FALSE(server.empty());
  std::cout << "adapters " << (adapters ? adapters->size() : 0) << ", DNS servers " << dns.size() << "\n";
}

}  // namespace
}  // namespace kelvara::platform

#endif
