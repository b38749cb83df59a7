// Windows System Restore: the client library SRCLIENT.DLL (loaded at run
// time, since Windows editions without System Restore lack it) and the WMI
// class SystemRestore of namespace root\default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvara::platform {

// One instance of the WMI class SystemRestore, its fields as WMI gives
// them; absent fields are empty or 0.
struct RestorePointRecord {
  std::wstring description;
  std::uint32_t restorePointType = 0;
  std::uint32_t eventType = 0;
  std::int64_t sequenceNumber = 0;
  std::wstring creationTime;  // CIM datetime text, "yyyymmddHHMMSS.mmmmmm+UUU"
};

// What SRSetRestorePointW reported.
struct SetRestorePointResult {
  bool succeeded = false;
  std::uint32_t status = 0;  // nStatus of STATEMGRSTATUS
  std::int64_t sequenceNumber = 0;
};

class SystemRestoreApi {
 public:
  virtual ~SystemRestoreApi() = default;

  // Loads SRCLIENT.DLL and finds SRSetRestorePointW and SRRemoveRestorePoint;
  // false when either is missing. Later calls return the first answer.
  virtual bool LoadClient() = 0;
  // SRSetRestorePointW (needs LoadClient).
  virtual SetRestorePointResult SetRestorePoint(const std::wstring& description, std::uint32_t eventType,
                                                std::uint32_t restorePointType, std::int64_t sequenceNumber) = 0;
  // SRRemoveRestorePoint (needs LoadClient): 0 or a status code.
  virtual std::uint32_t RemoveRestorePoint(std::int64_t sequenceNumber) = 0;

  // "SELECT * FROM SystemRestore"; false on a WMI error (records read
  // before it stay).
  virtual bool ListRestorePoints(std::vector<RestorePointRecord>& points) = 0;
  // The class methods CreateRestorePoint, Restore, Enable and Disable.
  // True only when the call returned an out-object with a ReturnValue,
  // which is then in `returnValue`.
  virtual bool CreateRestorePoint(const std::wstring& description, std::uint32_t restorePointType,
                                  std::uint32_t eventType, std::uint32_t& returnValue) = 0;
  virtual bool Restore(std::int64_t sequenceNumber, std::uint32_t& returnValue) = 0;
  virtual bool Enable(const std::wstring& drive, bool on, std::uint32_t& returnValue) = 0;
};

}  // namespace kelvara::platform
