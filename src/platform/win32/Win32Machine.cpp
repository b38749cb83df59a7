/*
 * Answers questions about the machine's storage and enclosure. It finds which physical disks back
 * a drive letter and whether a disk reports a seek penalty. It also asks an ATA disk's IDENTIFY
 * data whether the disk is non-rotating, and reads the chassis type from WMI. Raw IOCTL buffers
 * are filled here and read by helpers from DeviceBuffers, which get the Windows structure layout
 * through kExtentsLayout. Each query returns an empty result, nullopt or 0 when a step fails.
 */
#include "platform/win32/Win32Machine.h"

#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/DeviceBuffers.h"
#include "platform/win32/Win32Com.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {
namespace {

// Gives the helpers the offsets of the count, of the extent array and of each extent's disk
// number, plus the extent size, so they can read the raw buffer.
constexpr DiskExtentsLayout kExtentsLayout{offsetof(VOLUME_DISK_EXTENTS, NumberOfDiskExtents),
                                           offsetof(VOLUME_DISK_EXTENTS, Extents), sizeof(DISK_EXTENT),
                                           offsetof(DISK_EXTENT, DiskNumber)};
// Other handles may read and write the device while it is open here.
constexpr DWORD kReadWriteSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
// The size of the data block the IDENTIFY command returns, which follows the header in the same
// buffer.
constexpr std::size_t kIdentifyBytes = 512;
constexpr UCHAR kIdentifyDevice = 0xEC;
// The command register among the task-file bytes of the pass-through header.
constexpr std::size_t kCommandRegister = 6;

KernelHandle OpenDevice(const std::wstring& path, DWORD access) {
  // No flags are passed, so the handle is a plain synchronous handle to an existing device.
  return KernelHandle(::CreateFileW(path.c_str(), access, kReadWriteSharing, nullptr, OPEN_EXISTING, 0, nullptr));
}

KernelHandle OpenPhysicalDrive(std::uint32_t disk, DWORD access) {
  // Disk 2, for example, opens \\.\PhysicalDrive2.
  return OpenDevice(L"\\\\.\\PhysicalDrive" + std::to_wstring(disk), access);
}

bool QueryExtents(HANDLE volume, std::vector<std::uint8_t>& buffer) {
  DWORD returned = 0;
  // Fails with ERROR_MORE_DATA when the volume has more extents than the buffer can hold.
  return ::DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, buffer.data(),
                           static_cast<DWORD>(buffer.size()), &returned, nullptr) != FALSE;
}

// The width in bytes of an integer property type; 0 for other types.
UINT CimWidth(CIMTYPE type) {
  // The array flag is masked off, so a uint16[] property gives the width 2.
  switch (type & ~CIM_FLAG_ARRAY) {
    case CIM_SINT8:
    case CIM_UINT8:
      return 1;
    case CIM_SINT16:
    case CIM_UINT16:
      return 2;
    case CIM_SINT32:
    case CIM_UINT32:
      return 4;
    case CIM_SINT64:
    case CIM_UINT64:
      return 8;
    default:
      return 0;
  }
}

// The first element of a one-dimensional array as a number. Integers are
// read by the property's own type where it is narrower than the array's
// elements: Wine's chassis array (uint16 in WMI) says VT_I4 and holds
// 16-bit numbers, whose upper neighbours would make a 32-bit read garbage.
// Text is parsed; anything else gives nullopt.
std::optional<long long> FirstElement(SAFEARRAY* array, UINT propertyWidth) {
  // The bounds start as an empty range, and a failed query or an empty array gives nullopt.
  LONG lower = 0;
  LONG upper = -1;
  if (::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(::SafeArrayGetUBound(array, 1, &upper)) || upper < lower) {
    return std::nullopt;
  }
  VARTYPE type = VT_EMPTY;
  if (FAILED(::SafeArrayGetVartype(array, &type))) return std::nullopt;
  UINT width = ::SafeArrayGetElemsize(array);
  // Example: Wine reports a VT_I4 array with 4-byte elements for a uint16 property, so only 2
  // bytes are read.
  if (propertyWidth != 0 && propertyWidth < width) width = propertyWidth;
  void* data = nullptr;
  if (FAILED(::SafeArrayAccessData(array, &data))) return std::nullopt;
  std::optional<long long> number;
  if (type == VT_BSTR) {
    const BSTR text = *static_cast<BSTR*>(data);
    wchar_t* end = nullptr;
    const long long parsed = text != nullptr ? std::wcstoll(text, &end, 10) : 0;
    // A null string, or text that is not wholly a decimal number, gives 0 rather than nullopt.
    number = (text != nullptr && end != text && *end == L'\0') ? parsed : 0;
  } else if (type == VT_VARIANT) {
    VARIANT converted;
    ::VariantInit(&converted);
    // The element is converted to a 64-bit integer; if the conversion fails, the result stays
    // nullopt.
    if (SUCCEEDED(::VariantChangeType(&converted, static_cast<VARIANT*>(data), 0, VT_I8))) number = converted.llVal;
    ::VariantClear(&converted);
  } else if (width == 1) {
    // A single byte is read as unsigned.
    number = *static_cast<const std::uint8_t*>(data);
  } else if (width == 2) {
    std::int16_t value = 0;
    std::memcpy(&value, data, sizeof value);
    // A 2-byte value is sign-extended unless the array says VT_UI2, so 0xFFFF gives -1 for signed
    // types and 65535 for VT_UI2.
    number = type == VT_UI2 ? static_cast<std::uint16_t>(value) : value;
  } else if (width == 4) {
    std::int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    number = value;
  } else if (width == 8) {
    std::int64_t value = 0;
    std::memcpy(&value, data, sizeof value);
    number = value;
  }
  ::SafeArrayUnaccessData(array);
  return number;
}

}  // namespace

std::vector<std::uint32_t> Win32Machine::VolumeDiskNumbers(wchar_t letter) {
  // Builds a root path such as "C:\" from the letter.
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  wchar_t volumePath[MAX_PATH + 1] = {};
  wchar_t volumeName[MAX_PATH + 1] = {};
  // Resolves the mount point that holds the root, then that volume's name of the form
  // \\?\Volume{...}\.
  if (!::GetVolumePathNameW(root, volumePath, MAX_PATH + 1) ||
      !::GetVolumeNameForVolumeMountPointW(volumePath, volumeName, MAX_PATH + 1)) {
    return {};
  }
  std::wstring name = volumeName;
  // With the trailing backslash, CreateFileW would open the volume's root folder instead of the
  // volume device.
  if (!name.empty() && name.back() == L'\\') name.pop_back();
  const KernelHandle volume = OpenDevice(name, FILE_READ_ATTRIBUTES);
  if (!volume) return {};
  // The first buffer has room for one extent. A volume that spans more makes the query fail with
  // ERROR_MORE_DATA, after the count has been filled in.
  std::vector<std::uint8_t> buffer(sizeof(VOLUME_DISK_EXTENTS), 0);
  if (!QueryExtents(volume.get(), buffer)) {
    if (::GetLastError() != ERROR_MORE_DATA) return {};
    // The count written by the first call sizes a buffer large enough for every extent.
    buffer.assign(ExtentsBufferSize(ExtentCount(buffer, kExtentsLayout), kExtentsLayout), 0);
    if (!QueryExtents(volume.get(), buffer)) return {};
  }
  return DiskNumbersOfExtents(buffer, kExtentsLayout);
}

std::optional<bool> Win32Machine::NoSeekPenalty(std::uint32_t disk) {
  const KernelHandle drive = OpenPhysicalDrive(disk, FILE_READ_ATTRIBUTES);
  if (!drive) return std::nullopt;
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceSeekPenaltyProperty;
  query.QueryType = PropertyStandardQuery;
  DEVICE_SEEK_PENALTY_DESCRIPTOR answer{};
  DWORD returned = 0;
  // The reply must be long enough to include IncursSeekPenalty, or its value could not be trusted.
  if (!::DeviceIoControl(drive.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &answer, sizeof answer,
                         &returned, nullptr) ||
      returned < offsetof(DEVICE_SEEK_PENALTY_DESCRIPTOR, IncursSeekPenalty) + sizeof answer.IncursSeekPenalty) {
    return std::nullopt;
  }
  // True when the disk says it has no seek penalty.
  return answer.IncursSeekPenalty == FALSE;
}

std::optional<bool> Win32Machine::AtaNonRotating(std::uint32_t disk) {
  const KernelHandle drive = OpenPhysicalDrive(disk, GENERIC_READ | GENERIC_WRITE);
  if (!drive) return std::nullopt;
  ATA_PASS_THROUGH_EX header{};
  header.Length = sizeof header;
  header.AtaFlags = ATA_FLAGS_DATA_IN;
  header.DataTransferLength = kIdentifyBytes;
  header.TimeOutValue = 3;
  // The IDENTIFY data lands right after the header, in the same buffer that is sent and received.
  header.DataBufferOffset = sizeof header;
  // Puts the command byte into the command register of the task file.
  header.CurrentTaskFile[kCommandRegister] = kIdentifyDevice;
  std::vector<std::uint8_t> buffer(sizeof header + kIdentifyBytes, 0);
  std::memcpy(buffer.data(), &header, sizeof header);
  DWORD returned = 0;
  if (!::DeviceIoControl(drive.get(), IOCTL_ATA_PASS_THROUGH, buffer.data(), static_cast<DWORD>(buffer.size()),
                         buffer.data(), static_cast<DWORD>(buffer.size()), &returned, nullptr)) {
    return std::nullopt;
  }
  // The IDENTIFY data is read from just past the header that the driver returned in the buffer.
  return IdentifyReportsNonRotating(buffer, sizeof header);
}

int Win32Machine::ChassisType() {
  // COM is joined for this call only. A thread already in another apartment can still go on.
  const ComThread com;
  if (!com.Usable()) return 0;
  const ComPtr<IWbemServices> services = ConnectWmi(L"root\\cimv2");
  if (!services) return 0;
  const Bstr language(L"WQL");
  const Bstr query(L"Select * from Win32_SystemEnclosure");
  ComPtr<IEnumWbemClassObject> rows;
  // The query is forward-only and returns at once, and rows are fetched one at a time below.
  if (FAILED(services.get()->ExecQuery(language.get(), query.get(),
                                       WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, rows.put())) ||
      !rows) {
    return 0;
  }
  ComPtr<IWbemClassObject> first;
  ULONG got = 0;
  // Only the first enclosure row is read, and the call waits as long as it takes.
  if (FAILED(rows.get()->Next(static_cast<LONG>(WBEM_INFINITE), 1, first.put(), &got)) || got == 0 || !first) return 0;
  Variant value;
  CIMTYPE type = CIM_EMPTY;
  if (FAILED(first.get()->Get(L"ChassisTypes", 0, &value, &type, nullptr))) return 0;
  // A property that is not an array, or that has no array, gives 0.
  if ((value.get().vt & VT_ARRAY) == 0 || value.get().parray == nullptr) return 0;
  // The property's CIM type decides how wide an element is. A missing or unreadable element passes
  // 0 to ChassisTypeNumber.
  return ChassisTypeNumber(FirstElement(value.get().parray, CimWidth(type)).value_or(0));
}

}  // namespace kelvara::platform::win32
