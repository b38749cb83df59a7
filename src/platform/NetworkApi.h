// The network facts the tune-up's static-address item needs: dial-up (RAS)
// connections, the network adapters with their IPv4 settings, and the DNS
// servers. Reads only; the item writes its settings through the registry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::platform {

inline constexpr std::uint32_t kAdapterEthernet = 6;  // MIB_IF_TYPE_ETHERNET

struct NetworkAdapter {
  std::wstring name;  // the adapter's braced GUID
  std::uint32_t type = kAdapterEthernet;
  bool dhcpEnabled = true;
  std::string ipAddress;  // the first IPv4 address, dotted
  std::string gateway;    // the first gateway, dotted
  std::string subnetMask;
};

class NetworkApi {
 public:
  virtual ~NetworkApi() = default;
  // RasEnumConnectionsW: the number of active connections; nullopt when
  // the call fails.
  virtual std::optional<std::uint32_t> RasConnectionCount() = 0;
  // GetAdaptersInfo; nullopt when the list cannot be read.
  virtual std::optional<std::vector<NetworkAdapter>> Adapters() = 0;
  // GetNetworkParams: the DNS server addresses in order; empty on failure.
  virtual std::vector<std::string> DnsServers() = 0;
};

}  // namespace kelvara::platform
