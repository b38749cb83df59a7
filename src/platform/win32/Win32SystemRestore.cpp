/*
 * Drives System Restore in two ways. The first is SRCLIENT.DLL, which LoadClient loads once and
 * whose two entry points SetRestorePoint and RemoveRestorePoint call through. The second is the
 * WMI class SystemRestore in root\default, which ListRestorePoints queries and which
 * CreateRestorePoint, Restore and Enable invoke through CallMethod. LoadClient sets the library
 * handle and both function pointers under mutex_, and loaded_ caches the first outcome. Each WMI
 * call opens its own COM scope and its own connection.
 */
#include "platform/win32/Win32SystemRestore.h"

#include <windows.h>

#include <oleauto.h>
#include <srrestoreptapi.h>
#include <wbemcli.h>

#include <cwchar>
#include <functional>
#include <utility>

#include "platform/win32/Win32Com.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {
namespace {

using SetRestorePointW = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);
using RemoveRestorePointFn = DWORD(WINAPI*)(DWORD);

// A failed read, a non-BSTR value and a null BSTR all yield an empty string, so a missing property
// looks the same as an empty one.
std::wstring TextOf(IWbemClassObject* object, const wchar_t* name) {
  Variant value;
  if (FAILED(object->Get(name, 0, &value, nullptr, nullptr)) || value.get().vt != VT_BSTR ||
      value.get().bstrVal == nullptr) {
    return {};
  }
  return value.get().bstrVal;
}

// Integers arrive as VT_I4, or as text for 64-bit properties.
std::int64_t NumberOf(IWbemClassObject* object, const wchar_t* name) {
  Variant value;
  // A property that cannot be read yields 0.
  if (FAILED(object->Get(name, 0, &value, nullptr, nullptr))) return 0;
  Variant converted;
  // VariantChangeType turns both a VT_I4 and the text form of a 64-bit property into VT_I8. A
  // failed conversion also yields 0, so bad input is indistinguishable from zero.
  if (FAILED(::VariantChangeType(&converted, &value, 0, VT_I8))) return 0;
  return converted.get().llVal;
}

// Calls SystemRestore.`method` with the in-parameters `fill` puts; true
// only when an out-object with ReturnValue came back.
bool CallMethod(const wchar_t* method, const std::function<bool(IWbemClassObject*)>& fill, std::uint32_t& returnValue) {
  // com is declared first so it is destroyed last, after every COM pointer below has been
  // released.
  const ComThread com;
  if (!com.Usable()) return false;
  ComPtr<IWbemServices> services = ConnectWmi(L"root\\default");
  if (!services) return false;
  const Bstr className(L"SystemRestore");
  const Bstr methodName(method);
  ComPtr<IWbemClassObject> classObject;
  // The class object is fetched only to read the method's in-parameter definition. ExecMethod is
  // later run against the class name, not against an instance.
  if (FAILED(services.get()->GetObject(className.get(), 0, nullptr, classObject.put(), nullptr)) || !classObject)
    return false;
  ComPtr<IWbemClassObject> inDefinition;
  if (FAILED(classObject.get()->GetMethod(method, 0, inDefinition.put(), nullptr)) || !inDefinition) return false;
  ComPtr<IWbemClassObject> in;
  // SpawnInstance gives a writable copy of the in-parameters. If fill returns false, the method is
  // never executed.
  if (FAILED(inDefinition.get()->SpawnInstance(0, in.put())) || !in || !fill(in.get())) return false;
  ComPtr<IWbemClassObject> out;
  if (FAILED(services.get()->ExecMethod(className.get(), methodName.get(), 0, nullptr, in.get(), out.put(), nullptr)) ||
      !out) {
    return false;
  }
  Variant value;
  // A null or empty ReturnValue counts as failure, and returnValue is then left untouched.
  if (FAILED(out.get()->Get(L"ReturnValue", 0, &value, nullptr, nullptr)) || value.get().vt == VT_NULL ||
      value.get().vt == VT_EMPTY) {
    return false;
  }
  Variant converted;
  // Whatever integer type ReturnValue arrives as is converted to an unsigned 32-bit value.
  if (FAILED(::VariantChangeType(&converted, &value, 0, VT_UI4))) return false;
  returnValue = converted.get().ulVal;
  return true;
}

bool PutText(IWbemClassObject* object, const wchar_t* name, const std::wstring& text) {
  Variant value;
  (&value)->vt = VT_BSTR;
  (&value)->bstrVal = ::SysAllocString(text.c_str());
  return SUCCEEDED(object->Put(name, 0, &value, 0));
}

// Numbers are written as VT_I4, so only the low 32 bits of number reach the property.
bool PutNumber(IWbemClassObject* object, const wchar_t* name, std::int64_t number) {
  Variant value;
  (&value)->vt = VT_I4;
  (&value)->lVal = static_cast<LONG>(number);
  return SUCCEEDED(object->Put(name, 0, &value, 0));
}

}  // namespace

// library_ is non-null only after a load in which both entry points were found.
Win32SystemRestore::~Win32SystemRestore() {
  if (library_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(library_));
}

bool Win32SystemRestore::LoadClient() {
  std::lock_guard lock(mutex_);
  // The first call's result, success or failure, is returned by every later call without trying
  // again.
  if (loaded_) return *loaded_;
  HMODULE library = ::LoadLibraryW(L"SRCLIENT.DLL");
  if (library != nullptr) {
    setRestorePoint_ = reinterpret_cast<void*>(::GetProcAddress(library, "SRSetRestorePointW"));
    removeRestorePoint_ = reinterpret_cast<void*>(::GetProcAddress(library, "SRRemoveRestorePoint"));
    // Both entry points are required. If either is missing, the library is freed and the load
    // counts as failed.
    if (setRestorePoint_ == nullptr || removeRestorePoint_ == nullptr) {
      ::FreeLibrary(library);
      library = nullptr;
    }
  }
  library_ = library;
  loaded_ = library != nullptr;
  return *loaded_;
}

SetRestorePointResult Win32SystemRestore::SetRestorePoint(const std::wstring& description, std::uint32_t eventType,
                                                          std::uint32_t restorePointType, std::int64_t sequenceNumber) {
  SetRestorePointResult result;
  // If the client cannot be loaded, the result reports ERROR_PROC_NOT_FOUND, and succeeded keeps
  // its default.
  if (!LoadClient()) {
    result.status = ERROR_PROC_NOT_FOUND;
    return result;
  }
  RESTOREPOINTINFOW info{};
  info.dwEventType = eventType;
  info.dwRestorePtType = restorePointType;
  info.llSequenceNumber = sequenceNumber;
  // At most MAX_DESC_W - 1 characters are copied into the zero-initialised info. The last element
  // therefore stays a terminator, and a longer description is truncated.
  std::wcsncpy(info.szDescription, description.c_str(), MAX_DESC_W - 1);
  STATEMGRSTATUS status{};
  const auto call = reinterpret_cast<SetRestorePointW>(setRestorePoint_);
  result.succeeded = call(&info, &status) != FALSE;
  // The status and sequence number are copied even when the call fails, so the caller can read
  // nStatus.
  result.status = status.nStatus;
  result.sequenceNumber = status.llSequenceNumber;
  return result;
}

std::uint32_t Win32SystemRestore::RemoveRestorePoint(std::int64_t sequenceNumber) {
  if (!LoadClient()) return ERROR_PROC_NOT_FOUND;
  const auto call = reinterpret_cast<RemoveRestorePointFn>(removeRestorePoint_);
  // The sequence number is narrowed to DWORD for the call.
  return call(static_cast<DWORD>(sequenceNumber));
}

// Records are appended without clearing points. If enumeration fails partway, the records already
// added remain, and the method returns false.
bool Win32SystemRestore::ListRestorePoints(std::vector<RestorePointRecord>& points) {
  const ComThread com;
  if (!com.Usable()) return false;
  ComPtr<IWbemServices> services = ConnectWmi(L"root\\default");
  if (!services) return false;
  const Bstr language(L"WQL");
  const Bstr query(L"SELECT * FROM SystemRestore");
  ComPtr<IEnumWbemClassObject> found;
  if (FAILED(services.get()->ExecQuery(language.get(), query.get(),
                                       WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, found.put())) ||
      !found) {
    return false;
  }
  for (;;) {
    ComPtr<IWbemClassObject> item;
    ULONG count = 0;
    // Objects are fetched one at a time with an infinite wait. A count of 0 marks the end of the
    // results.
    const HRESULT next = found.get()->Next(static_cast<LONG>(WBEM_INFINITE), 1, item.put(), &count);
    if (FAILED(next)) return false;
    if (count == 0 || !item) break;
    RestorePointRecord record;
    record.description = TextOf(item.get(), L"Description");
    record.restorePointType = static_cast<std::uint32_t>(NumberOf(item.get(), L"RestorePointType"));
    record.eventType = static_cast<std::uint32_t>(NumberOf(item.get(), L"EventType"));
    record.sequenceNumber = NumberOf(item.get(), L"SequenceNumber");
    record.creationTime = TextOf(item.get(), L"CreationTime");
    points.push_back(std::move(record));
  }
  return true;
}

bool Win32SystemRestore::CreateRestorePoint(const std::wstring& description, std::uint32_t restorePointType,
                                            std::uint32_t eventType, std::uint32_t& returnValue) {
  return CallMethod(
      L"CreateRestorePoint",
      [&](IWbemClassObject* in) {
        // The && chain stops at the first failing Put, and the method is then not executed.
        return PutText(in, L"Description", description) && PutNumber(in, L"RestorePointType", restorePointType) &&
               PutNumber(in, L"EventType", eventType);
      },
      returnValue);
}

bool Win32SystemRestore::Restore(std::int64_t sequenceNumber, std::uint32_t& returnValue) {
  return CallMethod(
      L"Restore", [&](IWbemClassObject* in) { return PutNumber(in, L"SequenceNumber", sequenceNumber); }, returnValue);
}

bool Win32SystemRestore::Enable(const std::wstring& drive, bool on, std::uint32_t& returnValue) {
  // "Drive" is always passed: Wine's WMI provider fails on a call without it.
  return CallMethod(
      on ? L"Enable" : L"Disable", [&](IWbemClassObject* in) { return PutText(in, L"Drive", drive); }, returnValue);
}

}  // namespace kelvara::platform::win32
