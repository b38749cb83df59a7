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

const TFormComponents& FrmBackupComponents() {
  static const TFormComponents form{
      L"FrmBackup", {{L"btnsys", L"Create system restore point"}, {L"btnreg", L"Create full registry backup"}}};
  return form;
}

const TFormComponents& FrmRestoreComponents() {
  static const TFormComponents form{L"FrmRestore",
                                    {{L"btnRegBk", L"Registry Backup"},
                                     {L"btnSysBK", L"System Restore"},
                                     {L"btnrestore", L"Restore"},
                                     {L"btnremove", L"Remove"},
                                     {L"btnclose", L"Close"}}};
  return form;
}

const TFormComponents& Frm_brComponents() {
  static const TFormComponents form{L"Frm_br", {{L"btncancel", L"Cancel"}}};
  return form;
}

std::vector<const TFormComponents*> AllFormComponents() {
  return {&FrmKLVComponents(), &FrmAboutComponents(), &FrmBackupComponents(), &FrmRestoreComponents(),
          &Frm_brComponents()};
}

std::wstring CaptionKey(const wchar_t* formName, const wchar_t* componentName) {
  return std::wstring(formName) + L"." + componentName + L".caption";
}

}  // namespace kelvara
