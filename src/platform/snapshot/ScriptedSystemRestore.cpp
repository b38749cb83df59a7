/*
 * Answers each System Restore call from the current script under one mutex, after first appending
 * a "Name(arguments)" line to the call record that Calls() copies out. Most calls only report a
 * scripted value, but three also change the script: a successful removal drops matching points, a
 * successful WMI creation appends a point numbered after the last one, and a successful enable can
 * make later SetRestorePoint calls succeed. SetScript replaces the whole script, including points
 * added so far, but keeps the call record.
 */
#include "platform/snapshot/ScriptedSystemRestore.h"

#include <utility>

namespace kelvara::platform {

bool ScriptedSystemRestore::LoadClient() {
  std::lock_guard lock(mutex_);
  calls_.push_back(L"LoadClient()");
  return script_.clientLoads;
}

SetRestorePointResult ScriptedSystemRestore::SetRestorePoint(const std::wstring& description, std::uint32_t eventType,
                                                             std::uint32_t restorePointType,
                                                             std::int64_t sequenceNumber) {
  std::lock_guard lock(mutex_);
  calls_.push_back(L"SetRestorePoint(" + description + L", " + std::to_wstring(eventType) + L", " +
                   std::to_wstring(restorePointType) + L", " + std::to_wstring(sequenceNumber) + L")");
  return script_.setResult;
}

std::uint32_t ScriptedSystemRestore::RemoveRestorePoint(std::int64_t sequenceNumber) {
  std::lock_guard lock(mutex_);
  calls_.push_back(L"RemoveRestorePoint(" + std::to_wstring(sequenceNumber) + L")");
  // Only a removal scripted to succeed (0) touches the list. It removes every point with that
  // sequence number, and an unknown number removes nothing yet still returns 0.
  if (script_.removeResult == 0) {
    std::erase_if(script_.points, [&](const auto& p) { return p.sequenceNumber == sequenceNumber; });
  }
  return script_.removeResult;
}

bool ScriptedSystemRestore::ListRestorePoints(std::vector<RestorePointRecord>& points) {
  std::lock_guard lock(mutex_);
  calls_.push_back(L"ListRestorePoints()");
  if (!script_.listSucceeds) return false;
  points.insert(points.end(), script_.points.begin(), script_.points.end());
  return true;
}

bool ScriptedSystemRestore::CreateRestorePoint(const std::wstring& description, std::uint32_t restorePointType,
                                               std::uint32_t eventType, std::uint32_t& returnValue) {
  std::lock_guard lock(mutex_);
  calls_.push_back(L"CreateRestorePoint(" + description + L", " + std::to_wstring(restorePointType) + L", " +
                   std::to_wstring(eventType) + L")");
  // A null createReturn means no out-object: the call gives false, leaves returnValue untouched
  // and adds no point.
  if (!script_.createReturn) return false;
  returnValue = *script_.createReturn;
  if (returnValue == 0) {
    RestorePointRecord point;
    point.description = description;
    point.restorePointType = restorePointType;
    point.eventType = eventType;
    // The new number follows the last point in the list, not the highest one: with points 3 then 7
    // the new point is 8, and an empty list starts at 1.
    point.sequenceNumber = script_.points.empty() ? 1 : script_.points.back().sequenceNumber + 1;
    point.creationTime = L"20260101120000.000000+000";
    script_.points.push_back(point);
  }
  return true;
}

bool ScriptedSystemRestore::Restore(std::int64_t sequenceNumber, std::uint32_t& returnValue) {
  std::lock_guard lock(mutex_);
  calls_.push_back(L"Restore(" + std::to_wstring(sequenceNumber) + L")");
  if (!script_.restoreReturn) return false;
  returnValue = *script_.restoreReturn;
  return true;
}

bool ScriptedSystemRestore::Enable(const std::wstring& drive, bool on, std::uint32_t& returnValue) {
  std::lock_guard lock(mutex_);
  // One method records both directions, as "Enable(drive)" or "Disable(drive)".
  calls_.push_back(std::wstring(on ? L"Enable(" : L"Disable(") + drive + L")");
  if (!script_.enableReturn) return false;
  returnValue = *script_.enableReturn;
  // Only a successful enable with enableTurnsOn set flips setResult.succeeded; a disable never
  // clears it again.
  if (returnValue == 0 && on && script_.enableTurnsOn) script_.setResult.succeeded = true;
  return true;
}

void ScriptedSystemRestore::SetScript(SystemRestoreScript script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

std::vector<std::wstring> ScriptedSystemRestore::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace kelvara::platform
