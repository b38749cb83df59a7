/*
 * Reads the machine's network state through the RAS and IP Helper calls and turns it into the
 * platform's own records. Adapters and DnsServers share QueryList, which asks the API once with
 * room for one record and retries with the size it reports. The returned buffer holds the API's
 * linked records, so they are walked while it is alive.
 */
#include "platform/win32/Win32Network.h"

#include <windows.h>
#include <winsock2.h>

#include <iphlpapi.h>
#include <ras.h>

#include "platform/Text.h"

namespace kelvara::platform::win32 {
namespace {

// Room for this many connections in the single RAS call; the count is returned only when that call
// succeeds.
constexpr std::size_t kRasEntries = 10;

// A buffer of `bytes` bytes aligned for `T`.
template <typename T>
std::vector<T> AlignedBuffer(ULONG bytes) {
  // Rounds up to whole elements and adds one more. Example: 20 bytes with an 8-byte T gives (20 +
  // 7) / 8 + 1 = 4 elements, which is 32 bytes.
  return std::vector<T>((bytes + sizeof(T) - 1) / sizeof(T) + 1);
}

// Calls `query(buffer, size)` first with one record's size and again with
// the size it asks for; the buffer on success, empty otherwise.
template <typename T, typename Query>
std::vector<T> QueryList(Query query) {
  ULONG size = sizeof(T);
  std::vector<T> buffer = AlignedBuffer<T>(size);
  ULONG result = query(buffer.data(), &size);
  // The API writes the size it needs into `size`, so the second call gets a buffer of at least
  // that many bytes.
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer = AlignedBuffer<T>(size);
    result = query(buffer.data(), &size);
  }
  if (result != ERROR_SUCCESS) buffer.clear();
  return buffer;
}

}  // namespace

std::optional<std::uint32_t> Win32Network::RasConnectionCount() {
  std::vector<RASCONNW> connections(kRasEntries);
  connections[0].dwSize = sizeof(RASCONNW);
  DWORD bytes = static_cast<DWORD>(connections.size() * sizeof(RASCONNW));
  DWORD count = 0;
  if (::RasEnumConnectionsW(connections.data(), &bytes, &count) != ERROR_SUCCESS) return std::nullopt;
  return count;
}

std::optional<std::vector<NetworkAdapter>> Win32Network::Adapters() {
  const std::vector<IP_ADAPTER_INFO> buffer =
      QueryList<IP_ADAPTER_INFO>([](IP_ADAPTER_INFO* data, ULONG* size) { return ::GetAdaptersInfo(data, size); });
  if (buffer.empty()) return std::nullopt;
  std::vector<NetworkAdapter> adapters;
  // The records are linked through Next inside the buffer. Only the first IP address and the first
  // gateway of each adapter are copied.
  for (const IP_ADAPTER_INFO* a = buffer.data(); a != nullptr; a = a->Next) {
    NetworkAdapter adapter;
    adapter.name = FromUtf8(a->AdapterName);
    adapter.type = a->Type;
    adapter.dhcpEnabled = a->DhcpEnabled != 0;
    adapter.ipAddress = a->IpAddressList.IpAddress.String;
    adapter.subnetMask = a->IpAddressList.IpMask.String;
    adapter.gateway = a->GatewayList.IpAddress.String;
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

std::vector<std::string> Win32Network::DnsServers() {
  const std::vector<FIXED_INFO> buffer =
      QueryList<FIXED_INFO>([](FIXED_INFO* data, ULONG* size) { return ::GetNetworkParams(data, size); });
  std::vector<std::string> servers;
  if (buffer.empty()) return servers;
  // The first server is embedded in FIXED_INFO and the rest follow Next; blank entries are
  // skipped.
  for (const IP_ADDR_STRING* s = &buffer.front().DnsServerList; s != nullptr; s = s->Next) {
    if (s->IpAddress.String[0] != '\0') servers.emplace_back(s->IpAddress.String);
  }
  return servers;
}

}  // namespace kelvara::platform::win32
