// Facts about the running Windows system.
#pragma once

#include "platform/SystemApi.h"

namespace kelvara::platform::win32 {

// Windows implementation of SystemApi. Every member is declared as an override, and the class is
// final, so no subclass can replace these answers.
class Win32System final : public SystemApi {
 public:
  // Only this query returns an optional, so it can report no version. OrdinaryVersion always
  // returns one.
  std::optional<OsVersion> NativeVersion() override;
  OsVersion OrdinaryVersion() override;
  bool IsWindows10OrGreater() override;
  bool Is64BitWindows() override;
  // csidl is a Windows shell folder identifier, passed as a plain int.
  std::wstring SpecialFolder(int csidl) override;
  std::wstring WindowsFolder() override;
  std::optional<std::wstring> GetEnv(const std::wstring& name) override;
  // bufferChars sets the size of the expansion buffer. The optional result lets the expansion
  // report no text.
  std::optional<std::wstring> ExpandEnvironment(const std::wstring& text, std::size_t bufferChars) override;
  std::wstring UserName() override;
  std::optional<std::wstring> AccountNameOfSid(const std::wstring& stringSid) override;
  std::uint64_t TotalMemory() override;
  wchar_t DecimalSeparator() override;
  wchar_t ThousandSeparator() override;
  bool IsDoubleByteLocale() override;
  std::uint16_t UserUiLanguage() override;
  std::wstring ShortDateText(const LocalDateTime& time) override;
  std::wstring LongTimeText(const LocalDateTime& time) override;
};

}  // namespace kelvara::platform::win32
