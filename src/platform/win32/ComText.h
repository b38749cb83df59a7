// Automation texts and variants for the COM interfaces of the scheduler:
// a BSTR owned for the length of one call, and an empty VARIANT.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

namespace kelvara::platform::win32 {

class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : value_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(value_); }
  [[nodiscard]] BSTR get() const noexcept { return value_; }
  BSTR* put() noexcept {
    ::SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  [[nodiscard]] std::wstring text() const { return value_ == nullptr ? std::wstring() : std::wstring(value_); }

 private:
  BSTR value_ = nullptr;
};

inline VARIANT EmptyVariant() {
  VARIANT v;
  ::VariantInit(&v);
  return v;
}

}  // namespace kelvara::platform::win32
