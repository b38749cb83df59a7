// The examined machine's hardware and network as settings: which disks lie
// under each volume and which are solid-state, the chassis type, dial-up
// connections, adapters and DNS servers. The defaults are a desktop whose
// drive C: lies on one rotating disk 0, with no network facts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/MachineApi.h"
#include "platform/NetworkApi.h"

namespace kelvara::platform {

struct MachineSettings {
  // Drive letter -> the disk numbers of its volume, in extent order.
  std::map<wchar_t, std::vector<std::uint32_t>> volumeDisks{{L'C', {0}}};
  std::vector<std::uint32_t> solidStateDisks;
  int chassisType = 3;
};

struct NetworkSettings {
  std::optional<std::uint32_t> rasConnections = 0;  // nullopt: the query fails
  std::optional<std::vector<NetworkAdapter>> adapters = std::vector<NetworkAdapter>{};
  std::vector<std::string> dnsServers;
};

class SnapshotMachine final : public MachineApi {
 public:
  explicit SnapshotMachine(MachineSettings settings) : settings_(std::move(settings)) {}
  std::vector<std::uint32_t> VolumeDiskNumbers(wchar_t letter) override;
  std::optional<bool> NoSeekPenalty(std::uint32_t disk) override;
  std::optional<bool> AtaNonRotating(std::uint32_t disk) override;
  int ChassisType() override { return settings_.chassisType; }
  // The knobs, changeable while installed.
  MachineSettings& Settings() noexcept { return settings_; }

 private:
  std::optional<bool> SolidState(std::uint32_t disk) const;
  MachineSettings settings_;
};

class SnapshotNetwork final : public NetworkApi {
 public:
  explicit SnapshotNetwork(NetworkSettings settings) : settings_(std::move(settings)) {}
  std::optional<std::uint32_t> RasConnectionCount() override { return settings_.rasConnections; }
  std::optional<std::vector<NetworkAdapter>> Adapters() override { return settings_.adapters; }
  std::vector<std::string> DnsServers() override { return settings_.dnsServers; }
  NetworkSettings& Settings() noexcept { return settings_; }

 private:
  NetworkSettings settings_;
};

}  // namespace kelvara::platform
