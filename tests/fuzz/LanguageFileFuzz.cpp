// The language files: the input is a language beside English.ini in the
// program's Languages folder; it is listed, chosen, looked up and asked
// for its font and reading direction.
#include <string>

#include "FuzzPlatform.h"
#include "config/LangLookup.h"
#include "config/LanguageList.h"
#include "config/LanguageSettings.h"

namespace {

constexpr wchar_t kEnglish[] =
    L"[Lang]\r\nNativeLanguage=English\r\n[Translation]\r\nLangCode=0409\r\n[Message]\r\nScanning=Scanning..\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kelvara::test::ConfigTestPlatform platform;
  const std::wstring folder = kelvara::LanguagesFolder(kelvara::fuzz::kProgramFolder);
  platform.files->PutText(folder + L"English.ini", kelvara::test::Utf16File(kEnglish));
  platform.files->PutText(folder + L"Fuzz.ini", std::string(reinterpret_cast<const char*>(data), size));
  platform.system->uiLanguage = 0x0407;
  kelvara::BuildLanguageList(kelvara::fuzz::kProgramFolder);
  kelvara::TConfig config;
  config.Path = kelvara::fuzz::kProgramFolder;
  kelvara::SetLanguage(config, L"");
  kelvara::SetLanguage(config, L"Fuzz");
  (void)kelvara::LangLookup(L"Message", L"Scanning", L"Scanning..");
  (void)kelvara::LangLookup(L"Lang", L"NativeLanguage", L"English");
  (void)kelvara::CurrentLanguageFont();
  (void)kelvara::CurrentReadHabit();
  return 0;
}
