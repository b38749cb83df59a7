/*
 * Opens a WMI namespace on the local machine by creating an in-process locator, connecting it with
 * the caller's own credentials, and giving the returned proxy an impersonation blanket; if
 * creating the locator or connecting fails, an empty pointer comes back.
 */
#include "platform/win32/Win32Com.h"

namespace kelvara::platform::win32 {

ComPtr<IWbemServices> ConnectWmi(const wchar_t* space) {
  ComPtr<IWbemLocator> locator;
  if (FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void**>(locator.put())))) {
    return {};
  }
  ComPtr<IWbemServices> services;
  const Bstr name(space);
  if (FAILED(
          locator.get()->ConnectServer(name.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.put()))) {
    return {};
  }
  ::CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  return services;
}

}  // namespace kelvara::platform::win32
