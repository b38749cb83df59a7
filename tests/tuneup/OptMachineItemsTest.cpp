// The SSD test and the items built from the machine: the disk-channel item
// on Windows XP and the static-address item on Windows 2000 and XP, each
// undone exactly through the journal.
#include <gtest/gtest.h>

#include "TuneupFixture.h"
#include "platform/Text.h"
#include "registry/RegFun.h"
#include "tuneup/OptMachineItems.h"
#include "tuneup/OptRegistry.h"
#include "tuneup/uSSDDectect.h"

namespace kelvara::test {
namespace {

// Both helpers return references into the snapshot's settings. The tests change them after the
// fixture exists and before the code under test queries them.
platform::MachineSettings& MachineKnobs(TuneupFixture& fixture) {
  return fixture.Machine().Facilities().machine->Settings();
}

platform::NetworkSettings& NetworkKnobs(TuneupFixture& fixture) {
  return fixture.Machine().Facilities().network->Settings();
}

// volumes maps a drive letter to the disk numbers under it, and solid lists the solid-state disk
// numbers. An SSD counts only when it lies under a fixed drive's volume. Disk 4 under Q is
// solid-state, yet the answer is false, as the case name says.
TEST(SSDDetect, ASolidStateDiskUnderAFixedDrive) {
  struct Case {
    const char* what;
    std::map<wchar_t, std::vector<std::uint32_t>> volumes;
    std::vector<std::uint32_t> solid;
    bool ssd;
  };
  const Case cases[] = {
      {"one rotating disk", {{L'C', {0}}}, {}, false},
      {"the only disk is solid-state", {{L'C', {0}}}, {0}, true},
      {"a volume over two disks, the second solid-state", {{L'C', {0, 1}}}, {1}, true},
      {"a solid-state disk under no fixed drive", {{L'C', {0}}, {L'Q', {4}}}, {4}, false},
      {"no volume answers", {}, {0}, false},
  };
  // Each case runs on version 5.1 and on 10.0.
  for (unsigned major : {5u, 10u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(major));
      TuneupFixture fixture({major, major == 5 ? 1u : 0u});
      MachineKnobs(fixture).volumeDisks = c.volumes;
      MachineKnobs(fixture).solidStateDisks = c.solid;
      EXPECT_EQ(IsSSDPresent(), c.ssd);
    }
  }
  // On the default snapshot, disk 0 is the only fixed disk and the chassis counts as a desktop.
  // Chassis type 10 does not count as a desktop.
  TuneupFixture fixture;
  EXPECT_EQ(FixedDiskNumbers(), (std::vector<std::uint32_t>{0}));
  EXPECT_TRUE(IsDesktopChassis());
  MachineKnobs(fixture).chassisType = 10;
  EXPECT_EQ(GetChassisType(), 10);
  EXPECT_FALSE(IsDesktopChassis());
}

// The CH&0 and CH&1 channels point through Driver to class keys 0001 and 0002. CH&2 has no Driver
// and contributes nothing. In 0001 only MasterDeviceType is 0, and in 0002 only SlaveDeviceType is
// 0. The test below expects exactly one RegItem from each: UserMasterDeviceType for 0001 and
// UserSlaveDeviceType for 0002. The "\\\\" inside a .reg string is one backslash.
constexpr wchar_t kChannels[] =
    L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Enum\\PCIIDE\\IDEChannel\\PCI_CH&0]\r\n"
    L"\"Driver\"=\"{4D36E96A-E325-11CE-BFC1-08002BE10318}\\\\0001\"\r\n"
    L"\"ClassGUID\"=\"{4D36E96A-E325-11CE-BFC1-08002BE10318}\"\r\n"
    L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Enum\\PCIIDE\\IDEChannel\\PCI_CH&1]\r\n"
    L"\"Driver\"=\"{4D36E96A-E325-11CE-BFC1-08002BE10318}\\\\0002\"\r\n"
    L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Enum\\PCIIDE\\IDEChannel\\PCI_CH&2]\r\n"
    L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Class\\{4D36E96A-E325-11CE-BFC1-08002BE10318}\\0001]\r\n"
    L"\"MasterDeviceType\"=dword:00000000\r\n\"SlaveDeviceType\"=dword:00000001\r\n"
    L"\"UserMasterDeviceType\"=dword:00000001\r\n"
    L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Class\\{4D36E96A-E325-11CE-BFC1-08002BE10318}\\0002]\r\n"
    L"\"SlaveDeviceType\"=dword:00000000\r\n";

// The item is appended after the catalogue items and belongs to crBoot. Class key 0001 already
// holds UserMasterDeviceType=1, while UserSlaveDeviceType in 0002 does not exist. Restoring must
// put back the former and delete the latter.
TEST(IDECheckItem, OneValuePerIdleChannelFollowingDriverAndAnExactUndo) {
  TuneupFixture fixture({5, 1});
  fixture.Load(kChannels);
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  auto engine = fixture.Engine(false);
  TOptItem& item = ItemNamed(*engine, kIDECheckItem);
  EXPECT_EQ(item.Category, crBoot);
  EXPECT_EQ(item.LongName, L"Disable Windows checks IDE Channel automatically to improve the boot speed.");
  ASSERT_EQ(item.RegItem.size(), 2u);
  EXPECT_EQ(item.RegItem[0].Value, L"UserMasterDeviceType");
  EXPECT_EQ(item.RegItem[1].Value, L"UserSlaveDeviceType");
  EXPECT_EQ(item.RegItem[1].Key,
            L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96A-E325-11CE-BFC1-08002BE10318}\\0002");
  EXPECT_EQ(engine->Items(engine->Count() - 1)->TranName, kIDECheckItem);
  engine->SearchUnOptimizedItems();
  EXPECT_FALSE(item.Optimized);
  ASSERT_TRUE(engine->Optimize(item, false));
  // Applying writes 3 into the position found idle.
  EXPECT_EQ(ReadRegInteger(platform::kHkeyLocalMachine, item.RegItem[1].Key, L"UserSlaveDeviceType", true, -1), 3);
  engine->SearchUnOptimizedItems();
  EXPECT_TRUE(ItemNamed(*engine, kIDECheckItem).Optimized);
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, kIDECheckItem), true));
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
}

// A channel whose class key has SlaveDeviceType 2 and no MasterDeviceType yields no item at all.
TEST(IDECheckItem, AbsentWithoutAnIdleChannelAndOutsideWindowsXP) {
  {
    TuneupFixture fixture({5, 1});
    fixture.Load(
        L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Enum\\PCIIDE\\IDEChannel\\PCI_CH&0]\r\n\"Driver\"=\"X\\\\1\"\r\n"
        L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Class\\X\\1]\r\n\"SlaveDeviceType\"=dword:00000002\r\n");
    auto engine = fixture.Engine(false);
    const auto names = ItemNames(*engine);
    EXPECT_EQ(std::count(names.begin(), names.end(), kIDECheckItem), 0);
  }
  TuneupFixture fixture({6, 1});
  fixture.Load(kChannels);
  TOptItem item;
  // On Windows 7 the builder refuses even with the idle channels loaded.
  EXPECT_FALSE(BuildIDECheckItem(item, osWin7));
}

// Four adapter names, used both as interface key names and as adapter ids in the network settings.
constexpr wchar_t kWired1[] = L"{11111111-0000-0000-0000-000000000001}";
constexpr wchar_t kWired2[] = L"{11111111-0000-0000-0000-000000000002}";
constexpr wchar_t kWireless[] = L"{11111111-0000-0000-0000-000000000003}";
constexpr wchar_t kOffice[] = L"{11111111-0000-0000-0000-000000000004}";

// Every interface key starts with DHCP on and an empty NameServer. The connection key of kWireless
// alone carries a MediaSubType value.
std::wstring AdapterKeys() {
  std::wstring text;
  for (const wchar_t* name : {kWired1, kWired2, kWireless, kOffice}) {
    text += L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\services\\Tcpip\\Parameters\\Interfaces\\" +
            std::wstring(name) + L"]\r\n\"EnableDHCP\"=dword:00000001\r\n\"NameServer\"=\"\"\r\n";
  }
  text += L"[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\" +
          std::wstring(kWireless) + L"\\Connection]\r\n\"MediaSubType\"=dword:00000002\r\n";
  return text;
}

// One dial-up connection, DNS servers with stray blanks, and four adapters that all report
// Ethernet with DHCP on. The first three share a gateway and mask. The fourth sits on a different
// network.
void HomeNetwork(TuneupFixture& fixture) {
  platform::NetworkSettings& network = NetworkKnobs(fixture);
  network.rasConnections = 1;
  network.dnsServers = {" 192.168.1.1", "8.8.8.8 ", "9.9.9.9"};
  network.adapters = std::vector<platform::NetworkAdapter>{
      {kWired1, platform::kAdapterEthernet, true, "192.168.1.20", "192.168.1.1", "255.255.255.0"},
      {kWired2, platform::kAdapterEthernet, true, "192.168.1.21", "192.168.1.1", "255.255.255.0"},
      {kWireless, platform::kAdapterEthernet, true, "192.168.1.22", "192.168.1.1", "255.255.255.0"},
      {kOffice, platform::kAdapterEthernet, true, "10.0.0.5", "10.0.0.1", "255.0.0.0"},
  };
}

std::wstring Interface(const wchar_t* adapter) {
  return std::wstring(L"SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters\\Interfaces\\") + adapter;
}

// The text of a string value, or the first string of a multi-string one.
std::wstring TextOf(const wchar_t* adapter, const wchar_t* name) {
  TRawValue raw;
  if (ReadOptValue(platform::kHkeyLocalMachine, Interface(adapter), name, raw) != TOptRead::Found) return L"<none>";
  std::wstring text = FromUtf16LeBytes(raw.Data.data(), raw.Data.size());
  // The data is cut at the first NUL, which drops the terminator and keeps only the first string
  // of a multi-string.
  return text.substr(0, text.find(L'\0'));
}

// The item has no RegItem and writes the interface values itself. Both wired adapters get a new
// static address, with gateway and mask copied from the adapter. NameServer gets the first two DNS
// servers, trimmed and comma-joined. The adapter marked by MediaSubType keeps DHCP, and the
// adapter on the other network is not touched. IsIPSetted then reports the marker.
TEST(StaticIPItem, FixesOnlyWiredAdaptersOfTheHomeNetworkAndUndoesExactly) {
  TuneupFixture fixture({5, 1});
  fixture.Load(AdapterKeys());
  HomeNetwork(fixture);
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  auto engine = fixture.Engine(false);
  TOptItem& item = ItemNamed(*engine, kStaticIPItem);
  EXPECT_EQ(item.LongName, L"Set a static IP for your local connection to improve boot speed.");
  EXPECT_TRUE(item.RegItem.empty());
  engine->SearchUnOptimizedItems();
  EXPECT_FALSE(ItemNamed(*engine, kStaticIPItem).Optimized);
  ASSERT_TRUE(engine->Optimize(ItemNamed(*engine, kStaticIPItem), false));
  EXPECT_EQ(TextOf(kWired1, L"IPAddress"), L"192.168.1.101");
  EXPECT_EQ(TextOf(kWired2, L"IPAddress"), L"192.168.1.102");
  EXPECT_EQ(TextOf(kWired2, L"DefaultGateway"), L"192.168.1.1");
  EXPECT_EQ(TextOf(kWired2, L"SubnetMask"), L"255.255.255.0");
  EXPECT_EQ(TextOf(kWired1, L"NameServer"), L"192.168.1.1,8.8.8.8");
  EXPECT_EQ(ReadRegInteger(platform::kHkeyLocalMachine, Interface(kWired1), L"EnableDHCP", true, -1), 0);
  EXPECT_EQ(ReadRegInteger(platform::kHkeyLocalMachine, Interface(kWireless), L"EnableDHCP", true, -1), 1);
  EXPECT_EQ(TextOf(kOffice, L"IPAddress"), L"<none>");
  EXPECT_TRUE(IsIPSetted());

  // The marker keeps the item away at the next start; the full restore
  // reverts it with every other item.
  for (int i = 0; i < engine->Count(); ++i) {
    if (engine->Items(i)->TranName != kStaticIPItem) {
      ASSERT_TRUE(engine->Optimize(*engine->Items(i), false));
    }
  }
  // A new engine sees the marker and leaves the item out. RestoreAllItems still reverts the
  // interface values and clears the marker.
  engine = fixture.Engine(false);
  const auto names = ItemNames(*engine);
  EXPECT_EQ(std::count(names.begin(), names.end(), kStaticIPItem), 0);
  EXPECT_TRUE(engine->RestoreAllItems(fixture.Catalogue()));
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
  EXPECT_FALSE(IsIPSetted());
}

// On Windows 2000, the two wired adapters are dropped, so only the marked adapter and the one on
// the other network remain. With chassis type 9 the item is listed as already optimized. Applying
// it succeeds without writing anything or setting the marker.
TEST(StaticIPItem, ChangesNothingAwayFromTheHomeNetworkAndIsOptimizedOnALaptop) {
  TuneupFixture fixture({5, 0});
  fixture.Load(AdapterKeys());
  HomeNetwork(fixture);
  auto& adapters = *NetworkKnobs(fixture).adapters;
  adapters.erase(adapters.begin(), adapters.begin() + 2);
  MachineKnobs(fixture).chassisType = 9;
  const std::vector<std::wstring> before = TuneupFixture::DumpRegistry();
  auto engine = fixture.Engine(false);
  engine->SearchUnOptimizedItems();
  EXPECT_TRUE(ItemNamed(*engine, kStaticIPItem).Optimized);
  EXPECT_TRUE(engine->Optimize(ItemNamed(*engine, kStaticIPItem), false));
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
  EXPECT_FALSE(IsIPSetted());
  // Reverting does nothing while the program has not set the address.
  EXPECT_TRUE(engine->Optimize(ItemNamed(*engine, kStaticIPItem), true));
  EXPECT_EQ(TuneupFixture::DumpRegistry(), before);
}

// The item is left out when there is no dial-up connection, when the dial-up query fails
// (nullopt), when no adapter has DHCP on, and on Windows 7.
TEST(StaticIPItem, AbsentWithoutADialUpConnectionOrADhcpAdapterAndOutside2000AndXP) {
  struct Case {
    const char* what;
    unsigned major, minor;
    std::optional<std::uint32_t> ras;
    bool dhcp;
  };
  const Case cases[] = {
      {"no dial-up connection", 5, 1, 0, true},
      {"the dial-up query fails", 5, 1, std::nullopt, true},
      {"no DHCP adapter", 5, 1, 1, false},
      {"Windows 7", 6, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TuneupFixture fixture({c.major, c.minor});
    HomeNetwork(fixture);
    NetworkKnobs(fixture).rasConnections = c.ras;
    // dhcpEnabled is set on every adapter, so the "no DHCP adapter" case really has none.
    for (auto& adapter : *NetworkKnobs(fixture).adapters) adapter.dhcpEnabled = c.dhcp;
    auto engine = fixture.Engine(false);
    const auto names = ItemNames(*engine);
    EXPECT_EQ(std::count(names.begin(), names.end(), kStaticIPItem), 0);
  }
}

}  // namespace
}  // namespace kelvara::test
