// NetworkApi over the real system: RAS connections, IP Helper's adapter
// list and network parameters.
#pragma once

#include "platform/NetworkApi.h"

namespace kelvara::platform::win32 {

class Win32Network final : public NetworkApi {
 public:
  std::optional<std::uint32_t> RasConnectionCount() override;
  std::optional<std::vector<NetworkAdapter>> Adapters() override;
  std::vector<std::string> DnsServers() override;
};

}  // namespace kelvara::platform::win32
