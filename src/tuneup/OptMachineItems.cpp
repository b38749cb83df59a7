/*
 * Builds the two tune-up items that depend on the live machine, and applies and reverts their
 * changes. BuildIDECheckItem reads the IDE channels' class keys, and BuildStaticIPItem and
 * StaticIPUnoptimized combine the network tests. ApplyStaticIP writes adapter values through
 * WriteRecordedValue so the journal keeps their old data, and it sets a marker. RevertStaticIP
 * replays those journal records and clears the marker.
 */
#include "tuneup/OptMachineItems.h"

#include <algorithm>
#include <cstring>

#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegFun.h"
#include "tuneup/OptIgnoreList.h"
#include "tuneup/OptRegistry.h"
#include "tuneup/OptValueCheck.h"
#include "tuneup/uSSDDectect.h"

namespace kelvara {
namespace {

constexpr wchar_t kIdeChannels[] = L"SYSTEM\\CurrentControlSet\\Enum\\PCIIDE\\IDEChannel";
constexpr wchar_t kClassKeys[] = L"SYSTEM\\CurrentControlSet\\Control\\Class\\";
constexpr wchar_t kInterfaces[] = L"SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters\\Interfaces\\";
constexpr wchar_t kNetworkConnections[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";
constexpr char kHomeNetwork[] = "192.168.1.";
constexpr char kHomeGateway[] = "192.168.1.1";

// Only a found 4-byte DWORD yields a value. A missing, denied, wrongly typed or wrongly sized
// value gives nullopt, so a comparison such as == 0 is false for it.
std::optional<std::int32_t> ReadDword(platform::HKey root, const std::wstring& key, const std::wstring& name) {
  TRawValue raw;
  if (ReadOptValue(root, key, name, raw) != TOptRead::Found || raw.Type != platform::kRegDword ||
      raw.Data.size() != sizeof(std::int32_t)) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  std::memcpy(&value, raw.Data.data(), sizeof value);
  return value;
}

// The class keys of the IDE channels, through each channel's "Driver".
std::vector<std::wstring> ChannelClassKeys() {
  std::vector<std::wstring> channels;
  GetRegSubKeys(platform::kHkeyLocalMachine, kIdeChannels, channels, true);
  std::vector<std::wstring> classKeys;
  for (const std::wstring& channel : channels) {
    std::wstring driver;
    ReadRegData(platform::kHkeyLocalMachine, std::wstring(kIdeChannels) + L"\\" + channel, L"Driver", true, driver);
    // A channel without a Driver string is skipped; otherwise the driver text is appended to the
    // Class path to form its class key.
    if (!driver.empty()) classKeys.push_back(kClassKeys + driver);
  }
  return classKeys;
}

TRegItem ChannelValue(const std::wstring& classKey, const wchar_t* userValue) {
  TRegItem value;
  value.RootKey = platform::kHkeyLocalMachine;
  value.Key = classKey;
  value.Value = userValue;
  value.Data = L"3";
  value.Default = {{osAll, L"0"}};
  value.KeyType = rdInteger;
  return value;
}

TOptItem SpecialItem(const wchar_t* tranName, std::wstring longName) {
  TOptItem item;
  item.TranName = tranName;
  item.LongName = std::move(longName);
  item.Category = crBoot;
  item.Checked = !IsOptIgnored(item.TranName);
  item.OS = TOSSet{osAll};
  item.OSBit = bitAll;
  item.Optimized = false;
  return item;
}

TRawValue MultiString(const std::string& text) {
  TRawValue raw{platform::kRegMultiSz, ToUtf16LeBytes(FromUtf8(text), true)};
  // The two zero bytes add one more UTF-16 null after the converted text, since REG_MULTI_SZ data
  // ends with an empty string.
  raw.Data.push_back(0);
  raw.Data.push_back(0);
  return raw;
}

bool OnHomeNetwork(const platform::NetworkAdapter& adapter) {
  return adapter.ipAddress.starts_with(kHomeNetwork) && adapter.ipAddress.size() > std::strlen(kHomeNetwork) &&
         adapter.gateway == kHomeGateway;
}

// Writes the adapter's address, gateway, mask, DHCP switch and DNS text,
// each recorded first; nothing when its TCP/IP key does not exist.
bool WriteAdapterIP(const TIPInfo& info, bool dhcpOn, const TOptWriteContext& context) {
  const std::wstring key = kInterfaces + info.Adapter;
  // Opening without create only checks that the key exists, so no Interfaces key is made for an
  // unknown adapter.
  if (OpenOptKeyForWrite(platform::kHkeyLocalMachine, key, false) != platform::kErrorSuccess) return false;
  const platform::HKey root = platform::kHkeyLocalMachine;
  bool ok = WriteRecordedValue(root, key, L"IPAddress", MultiString(info.IP), context);
  // Each write runs only while the earlier ones succeeded, so a failure leaves the later values
  // untouched and unrecorded.
  ok = ok && WriteRecordedValue(root, key, L"DefaultGateway", MultiString(info.Gateway), context);
  ok = ok && WriteRecordedValue(root, key, L"SubnetMask", MultiString(info.SubMask), context);
  ok = ok && WriteRecordedValue(root, key, L"EnableDHCP", *OptValueBytes(rdInteger, dhcpOn ? L"1" : L"0"), context);
  return ok &&
         WriteRecordedValue(root, key, L"NameServer", *OptValueBytes(rdString, FromUtf8(info.DNSServer)), context);
}

std::string DnsText() {
  const std::vector<std::string> servers = GetDnsServers();
  std::string text;
  // At most the first two servers are joined, each trimmed: {"a ", "b", "c"} gives "a,b", and no
  // servers give an empty string.
  if (!servers.empty()) text = ToUtf8(Trim(FromUtf8(servers[0])));
  if (servers.size() > 1) {
    text.push_back(',');
    text.append(ToUtf8(Trim(FromUtf8(servers[1]))));
  }
  return text;
}

}  // namespace

bool HasRasConnection() {
  platform::NetworkApi* network = platform::Network();
  return network != nullptr && network->RasConnectionCount().value_or(0) > 0;
}

bool HasDhcpAdapter() {
  platform::NetworkApi* network = platform::Network();
  if (network == nullptr) return false;
  const auto adapters = network->Adapters();
  return adapters && std::any_of(adapters->begin(), adapters->end(), [](const auto& a) { return a.dhcpEnabled; });
}

bool IsWirelessAdapter(const std::wstring& adapter) {
  return ReadDword(platform::kHkeyLocalMachine, kNetworkConnections + adapter + L"\\Connection", L"MediaSubType") == 2;
}

std::vector<std::string> GetDnsServers() {
  platform::NetworkApi* network = platform::Network();
  return network == nullptr ? std::vector<std::string>{} : network->DnsServers();
}

bool IsIPSetted() { return ReadDword(platform::kHkeyLocalMachine, kIPSettedKey, kIPSettedValue) == 1; }

bool BuildIDECheckItem(TOptItem& item, TWinVersion running) {
  if (running != osXP) return false;
  // The item is assigned before the channel scan, so it is overwritten even when the function then
  // returns false.
  item = SpecialItem(kIDECheckItem, LangLookup(L"Tuneup", L"DisableIDECheck",
                                               L"Disable Windows checks IDE Channel automatically to improve the boot "
                                               L"speed."));
  for (const std::wstring& classKey : ChannelClassKeys()) {
    // A slot is listed only when its type value is a DWORD reading 0, so a missing value adds
    // nothing.
    if (ReadDword(platform::kHkeyLocalMachine, classKey, L"MasterDeviceType") == 0) {
      item.RegItem.push_back(ChannelValue(classKey, L"UserMasterDeviceType"));
    }
    if (ReadDword(platform::kHkeyLocalMachine, classKey, L"SlaveDeviceType") == 0) {
      item.RegItem.push_back(ChannelValue(classKey, L"UserSlaveDeviceType"));
    }
  }
  return !item.RegItem.empty();
}

bool BuildStaticIPItem(TOptItem& item, TWinVersion running) {
  if (running != os2K && running != osXP) return false;
  if (!HasRasConnection() || !HasDhcpAdapter() || IsIPSetted()) return false;
  item = SpecialItem(kStaticIPItem, LangLookup(L"Tuneup", L"StaticIP",
                                               L"Set a static IP for your local connection to improve boot speed."));
  return true;
}

bool StaticIPUnoptimized(bool setupIP) {
  return setupIP && HasRasConnection() && HasDhcpAdapter() && !IsIPSetted() && IsDesktopChassis();
}

bool ApplyStaticIP(const TOptWriteContext& context) {
  platform::NetworkApi* network = platform::Network();
  if (network == nullptr) return false;
  const auto adapters = network->Adapters();
  if (!adapters) return false;
  const std::string dns = DnsText();
  int changed = 0;
  for (const platform::NetworkAdapter& adapter : *adapters) {
    if (adapter.type != platform::kAdapterEthernet || !adapter.dhcpEnabled || !OnHomeNetwork(adapter) ||
        IsWirelessAdapter(adapter.name)) {
      continue;
    }
    // The host part grows only after a successful write. The first changed adapter gets .101 and
    // the next .102, while an adapter whose write fails leaves the next one on the same number.
    const TIPInfo info{adapter.name, kHomeNetwork + std::to_string(101 + changed), kHomeGateway, "255.255.255.0", dns};
    if (WriteAdapterIP(info, false, context)) ++changed;
  }
  if (changed == 0) return false;
  // The marker is written only after at least one adapter changed, and the result of this write
  // does not affect the return value.
  WriteRecordedValue(platform::kHkeyLocalMachine, kIPSettedKey, kIPSettedValue, *OptValueBytes(rdInteger, L"1"),
                     context);
  return true;
}

bool RevertStaticIP(const TOptWriteContext& context) {
  if (!IsIPSetted()) return false;
  const std::wstring interfaces = kInterfaces;
  std::vector<TOptValueRecord> adapterRecords;
  for (const TOptValueRecord& r : context.journal->Values()) {
    // Picks the records strictly below the Interfaces path, compared ignoring case, and copies
    // them out first. This way the restore loop does not walk the journal's own storage while
    // RestoreRecordedValue works with that journal.
    if (r.Root == platform::kHkeyLocalMachine && r.Key.size() > interfaces.size() &&
        SameText(r.Key.substr(0, interfaces.size()), interfaces)) {
      adapterRecords.push_back(r);
    }
  }
  bool reset = false;
  // Every record is restored even after one fails, and the result is true when any restore
  // reported success.
  for (const TOptValueRecord& record : adapterRecords) reset |= RestoreRecordedValue(record, context);
  if (const TOptValueRecord* marker =
          context.journal->FindValue(platform::kHkeyLocalMachine, kIPSettedKey, kIPSettedValue)) {
    const TOptValueRecord copy = *marker;
    RestoreRecordedValue(copy, context);
  } else {
    // Without a recorded marker value there is no old data to put back, so the marker is simply
    // deleted.
    DeleteOptValue(platform::kHkeyLocalMachine, kIPSettedKey, kIPSettedValue);
  }
  return reset;
}

void RestoreIDEChannels(TWinVersion running, const TOptWriteContext& context) {
  TOptItem item;
  // The item is rebuilt from the current registry, so only slots whose type still reads 0 are
  // restored, and off Windows XP nothing happens.
  if (!BuildIDECheckItem(item, running)) return;
  for (const TRegItem& value : item.RegItem) RestoreOptValue(value, context);
}

}  // namespace kelvara
