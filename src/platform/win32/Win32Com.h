// COM helpers of the backend: a thread's COM initialisation, owned BSTRs
// and VARIANTs, and a WMI connection.
#pragma once

#include <windows.h>

#include <oleauto.h>
#include <wbemcli.h>

#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {

// Joins the calling thread to the multithreaded apartment for the life of
// the object. A thread already in another apartment (RPC_E_CHANGED_MODE)
// can still use COM; no process-wide security is set (the proxies get
// their own blanket).
class ComThread {
 public:
  ComThread() noexcept : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComThread(const ComThread&) = delete;
  ComThread& operator=(const ComThread&) = delete;
  ~ComThread() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  [[nodiscard]] bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// COM for the calling thread for the length of one shell call. A thread
// already in another apartment keeps it; COM works there all the same.
class ComApartment {
 public:
  ComApartment() noexcept : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }

 private:
  HRESULT result_;
};

class Bstr {
 public:
  explicit Bstr(const wchar_t* text) : value_(::SysAllocString(text)) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(value_); }
  [[nodiscard]] BSTR get() const { return value_; }

 private:
  BSTR value_;
};

class Variant {
 public:
  Variant() { ::VariantInit(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { ::VariantClear(&value_); }
  VARIANT* operator&() { return &value_; }
  [[nodiscard]] const VARIANT& get() const { return value_; }

 private:
  VARIANT value_;
};

// The WMI namespace `space` (such as L"root\\cimv2") of this machine, its
// proxy set to impersonate the caller; null on any failure. The calling
// thread must have COM (ComThread).
ComPtr<IWbemServices> ConnectWmi(const wchar_t* space);

}  // namespace kelvara::platform::win32
