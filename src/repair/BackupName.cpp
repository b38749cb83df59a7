#include "repair/BackupName.h"

#include <chrono>
#include <memory>
#include <thread>

#include "config/DateTime.h"
#include "platform/Platform.h"
#include "registry/RegPaths.h"
#include "repair/LocalTime.h"

namespace kelvara {

std::wstring MakeBackupName(const std::wstring& computerName, const TDateTimeParts& time) {
  const std::wstring stamp = FormatDateTimeStamp(L"-", L"-", time);
  return computerName.empty() ? stamp : computerName + L" " + stamp;
}

TDateTimeParts LocalTimeNow() {
  // One clock reading for every field, so the milliseconds belong to the
  // same second as the rest.
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count();
  const TDateParts local = DecodeDateTime(UnixToLocalDateTime(milliseconds / 1000));
  TDateTimeParts parts;
  parts.Year = local.year;
  parts.Month = local.month;
  parts.Day = local.day;
  parts.Hour = local.hour;
  parts.Minute = local.minute;
  parts.Second = local.second;
  parts.Millisecond = static_cast<int>(milliseconds % 1000);
  return parts;
}

std::wstring NewBackupName() { return MakeBackupName(GetRegComputerName(), LocalTimeNow()); }

std::wstring ClaimBackupName(const std::wstring& folder, const std::wstring& extension) {
  platform::HostFilesApi& files = platform::HostFiles();
  std::wstring name = NewBackupName();
  // Bounded: a folder whose names are all taken for seconds ahead is no
  // folder of backups; the old file is then replaced as before.
  for (int tries = 0; tries < 2000; ++tries) {
    const std::wstring file = folder + name + extension;
    platform::HostFileError failure;
    if (std::unique_ptr<platform::HostWriteStream> claimed = files.CreateForWriting(file, failure)) {
      claimed->Close(failure);
      return name;
    }
    // A file that cannot be made for another reason is reported by the
    // write that follows.
    if (!files.FileExists(file)) return name;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    name = NewBackupName();
  }
  return name;
}

}  // namespace kelvara
