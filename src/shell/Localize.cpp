/*
 * Holds one static table per window, listing each localisable component with its English caption.
 * Each table is built once on first call and returned by reference, so the pointers that
 * AllFormComponents collects stay valid for the program's life. ComponentCaption searches a table
 * and CaptionKey forms the [Translation] key. LocalizedCaptions runs LocalizeComponents with the
 * English caption as the fallback and gathers the results in a map.
 */
#include "shell/Localize.h"

namespace kelvara {

const TFormComponents& FrmKLVComponents() {
  // A function-local static is initialised once, and the literal pointers it holds live for the
  // whole program.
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

// Its only component gives the key "Frm_br.btncancel.caption".
const TFormComponents& Frm_brComponents() {
  static const TFormComponents form{L"Frm_br", {{L"btncancel", L"Cancel"}}};
  return form;
}

const TFormComponents& FrmRegCleanComponents() {
  // Captions may repeat ("btnall" and "pmAll" are both "Select All"), but their keys differ by
  // component name. Each one is therefore translated on its own.
  static const TFormComponents form{L"FrmRegClean",
                                    {{L"lblDefaultHint", L"Only scan safe entries"},
                                     {L"lblFullHint", L"Full scan mode for advanced users"},
                                     {L"btnCustom", L"Custom scan"},
                                     {L"lblCustomHint", L"Scan customized entries"},
                                     {L"btncancel", L"Cancel"},
                                     {L"btnrescan", L"Scan Again"},
                                     {L"btnall", L"Select All"},
                                     {L"btnre", L"Recommended"},
                                     {L"btnnone", L"Select None"},
                                     {L"pmIgnore", L"Ignore this entry"},
                                     {L"pmRec", L"Select Safe Entries"},
                                     {L"pmAll", L"Select All"},
                                     {L"pmNone", L"Select None"},
                                     {L"pmGo", L"Open in Registry editor.."},
                                     {L"pmExport", L"Export to .."}}};
  return form;
}

const TFormComponents& FrmCustomComponents() {
  // The component names match FrmRegClean's, but the form name differs. The keys become
  // "FrmCustom.btnall.caption" and so on, with separate translations.
  static const TFormComponents form{L"FrmCustom",
                                    {{L"btnall", L"Select All"},
                                     {L"btnnone", L"Select None"},
                                     {L"btnre", L"Recommended"},
                                     {L"btncancel", L"Cancel"}}};
  return form;
}

const TFormComponents& FrmSettingsComponents() {
  static const TFormComponents form{L"FrmSettings",
                                    {{L"tsCommon", L"General"},
                                     {L"tsAutoRun", L"Auto Run"},
                                     {L"tsExclusion", L"ExClusion"},
                                     {L"tsUsers", L"User"},
                                     {L"btnok", L"Ok"},
                                     {L"btncancel", L"Cancel"}}};
  return form;
}

const TFormComponents& FrmGeneralComponents() {
  static const TFormComponents form{L"FrmGeneral",
                                    {{L"chkbackup", L"Auto Registry backup when cleaning"},
                                     {L"btnbr", L"Browse.."},
                                     {L"btnchecknew", L"Check Now"},
                                     {L"lbtran", L"Translate to..."}}};
  return form;
}

const TFormComponents& FrmUsersComponents() {
  static const TFormComponents form{
      L"FrmUsers", {{L"rdcuser", L"Current user only"}, {L"rdauser", L"All users"}, {L"rdusers", L"Selected users"}}};
  return form;
}

const TFormComponents& FrmAutorunSettingsComponents() {
  static const TFormComponents form{
      L"FrmAutorunSettings",
      {{L"chk1", L"Create 'Clear with 1-click' icon , and place on desktop"},
       {L"lblcmd", L"Command line mode"},
       {L"lblcmdtext",
        L"You can run the program from command line to scan and clean your drives automatically, for more "
        L"information, please press F1 or click the following URL to read our help document."},
       {L"lblhelp", L"Help Online"}}};
  return form;
}

const TFormComponents& FrmExclusionComponents() {
  static const TFormComponents form{
      L"FrmExclusion",
      {{L"btnadd", L"Add Keyword"}, {L"btnremove", L"Remove"}, {L"btnexport", L"Export"}, {L"btnimport", L"Import"}}};
  return form;
}

// Holds each of the twelve tables once. FrmExclusion comes before FrmUsers here, unlike the
// declaration order.
std::vector<const TFormComponents*> AllFormComponents() {
  return {&FrmKLVComponents(),     &FrmAboutComponents(),     &FrmBackupComponents(), &FrmRestoreComponents(),
          &Frm_brComponents(),     &FrmRegCleanComponents(),  &FrmCustomComponents(), &FrmSettingsComponents(),
          &FrmGeneralComponents(), &FrmExclusionComponents(), &FrmUsersComponents(),  &FrmAutorunSettingsComponents()};
}

// A linear, case-sensitive search where the first match wins. An unknown name gets an empty
// literal rather than null, so the result can be turned into a std::wstring directly.
const wchar_t* ComponentCaption(const TFormComponents& form, std::wstring_view componentName) {
  for (const auto& component : form.Components) {
    if (componentName == component.Name) return component.Caption;
  }
  return L"";
}

std::map<std::wstring, std::wstring, std::less<>> LocalizedCaptions(const TFormComponents& form) {
  // std::less<> makes the map transparent, so callers can look up with a wstring_view or a literal
  // without building a wstring.
  std::map<std::wstring, std::wstring, std::less<>> captions;
  // The "current" callback supplies the table's English caption as the lookup default, so a
  // component missing from the language file falls back to English. For example, FrmAbout's btnok
  // yields "OK". The apply callback stores each result by component name.
  LocalizeComponents(
      form, [&](const wchar_t* name) { return std::wstring(ComponentCaption(form, name)); },
      [&](const wchar_t* name, const std::wstring& text) { captions[name] = text; });
  return captions;
}

std::wstring CaptionKey(const wchar_t* formName, const wchar_t* componentName) {
  // Example: ("FrmAbout", "btnok") gives "FrmAbout.btnok.caption".
  return std::wstring(formName) + L"." + componentName + L".caption";
}

}  // namespace kelvara
