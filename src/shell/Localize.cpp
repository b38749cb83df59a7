#include "shell/Localize.h"

namespace kelvara {

const TFormComponents& FrmKLVComponents() {
  static const TFormComponents form{L"FrmKLV",
                                    {{L"btnregclean", L"Registry Cleaner"},
                                     {L"btnadv", L"System Tuneup"},
                                     {L"btnsilm", L"Registry Defrag"},
                                     {L"btnmessage", L"Messages"},
                                     {L"btnnews", L"News"}}};
  return form;
}

const TFormComponents& FrmAboutComponents() {
  static const TFormComponents form{L"FrmAbout",
                                    {{L"lblversioncaption", L"Version:"},
                                     {L"lblsupportcaption", L"Support:"},
                                     {L"lblhomecaption", L"Home page:"},
                                     {L"btnok", L"OK"}}};
  return form;
}

std::vector<const TFormComponents*> AllFormComponents() { return {&FrmKLVComponents(), &FrmAboutComponents()}; }

std::wstring CaptionKey(const wchar_t* formName, const wchar_t* componentName) {
  return std::wstring(formName) + L"." + componentName + L".caption";
}

}  // namespace kelvara
