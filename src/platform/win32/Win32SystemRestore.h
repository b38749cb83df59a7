// System Restore over the real API: SRCLIENT.DLL through LoadLibraryW and
// the WMI class SystemRestore of root\default through IWbemLocator. Each
// WMI call initialises COM for the calling thread and uninitialises it.
#pragma once

#include <mutex>
#include <optional>

#include "platform/SystemRestoreApi.h"

namespace kelvara::platform::win32 {

class Win32SystemRestore final : public SystemRestoreApi {
 public:
  Win32SystemRestore() = default;
  Win32SystemRestore(const Win32SystemRestore&) = delete;
  Win32SystemRestore& operator=(const Win32SystemRestore&) = delete;
  ~Win32SystemRestore() override;

  bool LoadClient() override;
  SetRestorePointResult SetRestorePoint(const std::wstring& description, std::uint32_t eventType,
                                        std::uint32_t restorePointType, std::int64_t sequenceNumber) override;
  std::uint32_t RemoveRestorePoint(std::int64_t sequenceNumber) override;
  bool ListRestorePoints(std::vector<RestorePointRecord>& points) override;
  bool CreateRestorePoint(const std::wstring& description, std::uint32_t restorePointType, std::uint32_t eventType,
                          std::uint32_t& returnValue) override;
  bool Restore(std::int64_t sequenceNumber, std::uint32_t& returnValue) override;
  bool Enable(const std::wstring& drive, bool on, std::uint32_t& returnValue) override;

 private:
  std::mutex mutex_;
  std::optional<bool> loaded_;
  void* library_ = nullptr;  // HMODULE
  void* setRestorePoint_ = nullptr;
  void* removeRestorePoint_ = nullptr;
};

}  // namespace kelvara::platform::win32
