/*
 * Wraps the platform's System Restore facility, and each function returns false or an error status
 * when platform::SystemRestore() is null. Support depends on the OS version and on client DLLs in
 * System32. Whether restore is enabled is probed with a query call, and its failure code is turned
 * into text. Creation first lifts the creation-frequency limit on newer systems, and enabling
 * waits for the query to succeed. Listing records the sequence numbers it returned, so
 * SRRemoveRestorePoint removes only points the last listing showed.
 */
#include "repair/USysRestoreFuns.h"

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "platform/Platform.h"
#include "registry/NefoRegistry.h"
#include "registry/RegistryException.h"
#include "repair/LocalTime.h"
#include "sysutil/SystemFolders.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara {
namespace {

constexpr std::uint32_t kCancelledOperation = 13;
constexpr std::uint32_t kStatusDisabled = 1058;
constexpr std::uint32_t kStatusInvalidSequence = 13;

// The sequence numbers of the last listing, for the removal guard.
std::mutex listedLock;
// The set is a function-local static, so it is built on first use. Every read and write of it goes
// under listedLock.
std::set<std::int64_t>& Listed() {
  static std::set<std::int64_t> listed;
  return listed;
}

bool SystemFileExists(const std::wstring& name) {
  // Builds the Windows folder, then System32, then name. The name may carry a subfolder, as with
  // wbem\\framedyn.dll.
  const std::wstring system = IncludeTrailingBackslash(GetWindowsFolder()) + L"System32\\" + name;
  return platform::Files().PathExists(system);
}

}  // namespace

std::wstring GetRestoreStatusText(std::int64_t code) {
  switch (code) {
    case 0:
      return L"Call Successful.";
    case 10:
      return L"The function was called in safe mode.";
    case 13:
      return L"The sequence number is invalid.";
    case 80:
      return L"Pending file rename operations exist.";
    case 112:
      return L"System Restore is in Standby Mode because disk space is low.";
    case 1058:
      return L"System Restore is disabled.";
    case 1359:
      return L"An internal error occurred.";
    case 1460:
      return L"The call timed out.";
    default:
      return std::to_wstring(code);
  }
}

bool IsSystemRestoreSupported() {
  if (platform::SystemRestore() == nullptr) return false;
  const platform::OsVersion& v = GetOsVersion();
  // Accepted versions are 4.90, 5.1 and later 5.x, and any major version 6 or above. For example,
  // 5.0 is refused.
  const bool me = v.major == 4 && v.minor == 90;
  const bool xpOrLater = (v.major == 5 && v.minor >= 1) || v.major >= 6;
  if (!me && !xpOrLater) return false;
  if (!SystemFileExists(L"SRCLIENT.DLL")) return false;
  if (v.major == 5 && v.minor > 0 && !SystemFileExists(L"wbem\\framedyn.dll")) return false;
  return true;
}

bool LoadSrClient() {
  platform::SystemRestoreApi* api = platform::SystemRestore();
  return api != nullptr && api->LoadClient();
}

bool IsSystemRestoreEnabled(std::wstring& status) {
  if (!LoadSrClient()) return false;
  const platform::SetRestorePointResult result = platform::SystemRestore()->SetRestorePoint(L"query", 103, 0, -1);
  if (result.succeeded) return true;
  status = GetRestoreStatusText(result.status);
  // A failed query still counts as enabled unless its status is 1058, the disabled code. A failed
  // client load returns false without touching status.
  return result.status != kStatusDisabled;
}

void OverrideRestorePointFrequency() {
  const platform::OsVersion& v = GetOsVersion();
  // Runs only on version 6.2 or later; earlier versions return untouched.
  if (v.major < 6 || (v.major == 6 && v.minor < 2)) return;
  try {
    // On 64-bit Windows the 64-bit registry view is asked for, so the values land in the native
    // key rather than the redirected one.
    TNefoRegistry registry(platform::kKeyAllAccess | (IsWin64() ? platform::kKeyWow64_64Key : 0));
    registry.SetRootKey(platform::kHkeyLocalMachine);
    if (!registry.OpenKey(L"Software\\Microsoft\\Windows NT\\CurrentVersion\\SystemRestore", true)) return;
    registry.WriteInteger(L"SystemRestorePointCreationFrequency", 0);
    registry.WriteInteger(L"ScopeSnapshots", 0);
  } catch (const ERegistryException&) {
    // The override is a convenience; creation goes on without it.
  }
}

bool CreateSystemRestorePoint(const std::wstring& description, std::uint32_t restorePointType,
                              std::uint32_t eventType) {
  platform::SystemRestoreApi* api = platform::SystemRestore();
  if (api == nullptr) return false;
  OverrideRestorePointFrequency();
  // Starts nonzero, so an API call that succeeds without setting it is not taken as success.
  std::uint32_t returnValue = 1;
  return api->CreateRestorePoint(description, restorePointType, eventType, returnValue) && returnValue == 0;
}

bool ListRestorePoints(std::vector<TRestorePointInfo>& list) {
  platform::SystemRestoreApi* api = platform::SystemRestore();
  if (api == nullptr) return false;
  std::vector<platform::RestorePointRecord> records;
  const bool ok = api->ListRestorePoints(records);
  std::set<std::int64_t> listed;
  for (const auto& r : records) {
    if (r.restorePointType == kCancelledOperation || r.creationTime.empty()) continue;
    TRestorePointInfo info;
    info.Description = r.description;
    if (info.Description.size() < 15) info.Description.resize(15, L' ');
    info.RestorePointType = r.restorePointType;
    info.EventType = r.eventType;
    info.SequenceNumber = r.sequenceNumber;
    // An unparsable creation time falls back to the current time rather than dropping the point.
    info.CreationTime = ParseCimDateTime(r.creationTime).value_or(Now());
    listed.insert(r.sequenceNumber);
    list.push_back(std::move(info));
  }
  // The guard set is replaced, not merged, even when the API reported an error. Removal then
  // follows exactly the points this call appended.
  std::lock_guard lock(listedLock);
  Listed() = std::move(listed);
  return ok;
}

bool RestoreSystemToPoint(std::int64_t sequenceNumber) {
  platform::SystemRestoreApi* api = platform::SystemRestore();
  std::uint32_t returnValue = 1;
  return api != nullptr && api->Restore(sequenceNumber, returnValue) && returnValue == 0;
}

bool EnableSystemRestore(const std::wstring& drive, bool on) {
  platform::SystemRestoreApi* api = platform::SystemRestore();
  std::uint32_t returnValue = 1;
  const bool ok = api != nullptr && api->Enable(drive, on, returnValue) && returnValue == 0;
  std::wstring status;
  // Polls up to 100 times at 100 ms, about 10 seconds, for the query to report enabled. The return
  // value reflects only the enable call, not whether polling saw the feature come on.
  for (int i = 0; ok && i < 100 && !IsSystemRestoreEnabled(status); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return ok;
}

std::uint32_t SRRemoveRestorePoint(std::int64_t sequenceNumber) {
  {
    std::lock_guard lock(listedLock);
    if (Listed().count(sequenceNumber) == 0) return kStatusInvalidSequence;
  }
  // A client that fails to load is reported with the same status 13.
  if (!LoadSrClient()) return kStatusInvalidSequence;
  const std::uint32_t result = platform::SystemRestore()->RemoveRestorePoint(sequenceNumber);
  // Only a successful removal drops the number, so a second call for the same point is refused by
  // the guard.
  if (result == 0) {
    std::lock_guard lock(listedLock);
    Listed().erase(sequenceNumber);
  }
  return result;
}

}  // namespace kelvara
