// Sets a property of an automation object by its name. mingw's taskschd.h
// declares only the time and daily triggers, so the weekly and monthly
// triggers' own properties are set through IDispatch rather than through a
// hand-written interface layout.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>

namespace kelvara::platform::win32 {

// Puts a 16-bit (VT_I2) or 32-bit (VT_I4) integer; the HRESULT.
HRESULT PutShortProperty(IDispatch* object, const std::wstring& name, short value);
HRESULT PutLongProperty(IDispatch* object, const std::wstring& name, long value);

}  // namespace kelvara::platform::win32
