/*
 * Sets a named integer property on an automation object: the name is resolved to a DISPID, then
 * Invoke is called as a property put with the value as its single argument. Both steps return
 * their HRESULT unchanged.
 */
#include "platform/win32/DispatchProperty.h"

#include "platform/win32/ComText.h"

namespace kelvara::platform::win32 {
namespace {

HRESULT PutProperty(IDispatch* object, const std::wstring& name, VARIANT& value) {
  // GetIDsOfNames takes a non-const name array, so the name is copied into a writable text.
  std::wstring nameText = name;
  LPOLESTR names[] = {nameText.data()};
  DISPID id = 0;
  if (const HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); FAILED(found)) {
    return found;
  }
  // Automation requires a property put to mark its one argument with the named DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{};
  parameters.rgvarg = &value;
  parameters.cArgs = 1;
  parameters.rgdispidNamedArgs = &named;
  parameters.cNamedArgs = 1;
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr,
                        nullptr);
}

}  // namespace

HRESULT PutShortProperty(IDispatch* object, const std::wstring& name, short value) {
  // An integer VARIANT holds no resources, so it needs no VariantClear afterwards.
  VARIANT v = EmptyVariant();
  v.vt = VT_I2;
  v.iVal = value;
  return PutProperty(object, name, v);
}

HRESULT PutLongProperty(IDispatch* object, const std::wstring& name, long value) {
  VARIANT v = EmptyVariant();
  v.vt = VT_I4;
  v.lVal = value;
  return PutProperty(object, name, v);
}

}  // namespace kelvara::platform::win32
