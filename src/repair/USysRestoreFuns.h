// Windows system restore points: whether System Restore exists and is on,
// creating, listing, restoring and removing points, and the texts of its
// status codes. Everything goes through the platform's System Restore
// facility; a platform without one has no System Restore.
//
// WMI answers are taken only when they are complete: a point without a
// creation time is no point (Wine lists one such placeholder), and a
// method call succeeds only when it returns an out-object whose
// ReturnValue is 0 (Wine returns success with no out-object). A point is
// removed only when the last listing showed it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/DateTime.h"

namespace kelvara {

struct TRestorePointInfo {
  std::wstring Description;  // padded with blanks to at least 15 characters
  std::uint32_t RestorePointType = 0;
  std::uint32_t EventType = 0;
  std::int64_t SequenceNumber = 0;
  TDateTime CreationTime = 0;  // local time
};

inline constexpr wchar_t kRestorePointDescription[] = L"Created by Kelvara";

std::wstring GetRestoreStatusText(std::int64_t code);
bool IsSystemRestoreSupported();
bool LoadSrClient();
// `status` gets the text of the failure code when the query fails.
bool IsSystemRestoreEnabled(std::wstring& status);
void OverrideRestorePointFrequency();
bool CreateSystemRestorePoint(const std::wstring& description, std::uint32_t restorePointType, std::uint32_t eventType);
// Appends the listed points (cancelled operations, type 13, and points
// without a creation time left out); false after a WMI error.
bool ListRestorePoints(std::vector<TRestorePointInfo>& list);
bool RestoreSystemToPoint(std::int64_t sequenceNumber);
bool EnableSystemRestore(const std::wstring& drive, bool on);
// 0, or a status code; a point the last listing did not show is refused
// with 13 (the sequence number is invalid) without asking System Restore.
std::uint32_t SRRemoveRestorePoint(std::int64_t sequenceNumber);

}  // namespace kelvara
