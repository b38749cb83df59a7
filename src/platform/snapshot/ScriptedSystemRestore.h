// System Restore on the snapshot backend: a script of answers set by the
// settings (or by a test), and a record of every call. By default the
// client library is missing and WMI fails, as on a system without System
// Restore. The script's restore points are what WMI lists; creating a
// point through WMI adds one when the script returns an out-object.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/SystemRestoreApi.h"

namespace kelvara::platform {

struct SystemRestoreScript {
  bool clientLoads = false;
  SetRestorePointResult setResult;  // what SRSetRestorePointW reports
  std::uint32_t removeResult = 0;
  bool listSucceeds = false;
  std::vector<RestorePointRecord> points;
  // nullopt: the method returns no out-object (as Wine's WMI does).
  std::optional<std::uint32_t> createReturn;
  std::optional<std::uint32_t> restoreReturn;
  std::optional<std::uint32_t> enableReturn;
  // Creation makes the next SRSetRestorePointW query succeed (System
  // Restore is on once a point could be made).
  bool enableTurnsOn = true;
};

class ScriptedSystemRestore final : public SystemRestoreApi {
 public:
  explicit ScriptedSystemRestore(SystemRestoreScript script = {}) : script_(std::move(script)) {}

  bool LoadClient() override;
  SetRestorePointResult SetRestorePoint(const std::wstring& description, std::uint32_t eventType,
                                        std::uint32_t restorePointType, std::int64_t sequenceNumber) override;
  std::uint32_t RemoveRestorePoint(std::int64_t sequenceNumber) override;
  bool ListRestorePoints(std::vector<RestorePointRecord>& points) override;
  bool CreateRestorePoint(const std::wstring& description, std::uint32_t restorePointType, std::uint32_t eventType,
                          std::uint32_t& returnValue) override;
  bool Restore(std::int64_t sequenceNumber, std::uint32_t& returnValue) override;
  bool Enable(const std::wstring& drive, bool on, std::uint32_t& returnValue) override;

  void SetScript(SystemRestoreScript script);
  // "Name(argument, ...)" per call, in call order.
  [[nodiscard]] std::vector<std::wstring> Calls() const;

 private:
  mutable std::mutex mutex_;
  SystemRestoreScript script_;
  std::vector<std::wstring> calls_;
};

}  // namespace kelvara::platform
