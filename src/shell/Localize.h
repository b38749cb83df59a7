// The component tables of the windows: the components whose captions the
// window's Localize re-reads from [Translation] under
// "<form name>.<component name>.caption", with their English captions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/LangLookup.h"

namespace kelvara {

struct TComponentCaption {
  const wchar_t* Name;
  const wchar_t* Caption;  // English, as Languages/English.ini holds it
};

struct TFormComponents {
  const wchar_t* FormName;
  std::vector<TComponentCaption> Components;
};

// The main window "FrmKLV" and the about window "FrmAbout".
const TFormComponents& FrmKLVComponents();
const TFormComponents& FrmAboutComponents();
// The backup window "FrmBackup", the backup list "FrmRestore" and the
// full-backup progress window "Frm_br".
const TFormComponents& FrmBackupComponents();
const TFormComponents& FrmRestoreComponents();
const TFormComponents& Frm_brComponents();
// The registry cleaner page "FrmRegClean" (its hint labels, buttons and
// the entries of the results' menu) and its area dialog "FrmCustom".
const TFormComponents& FrmRegCleanComponents();
const TFormComponents& FrmCustomComponents();
// The settings window "FrmSettings" and its pages "FrmGeneral",
// "FrmExclusion", "FrmUsers" and "FrmAutorunSettings".
const TFormComponents& FrmSettingsComponents();
const TFormComponents& FrmGeneralComponents();
const TFormComponents& FrmExclusionComponents();
const TFormComponents& FrmUsersComponents();
const TFormComponents& FrmAutorunSettingsComponents();
// Every window's table, for the check against English.ini.
std::vector<const TFormComponents*> AllFormComponents();
// The English caption of a component of the table; empty when it has none.
const wchar_t* ComponentCaption(const TFormComponents& form, std::wstring_view componentName);

// The caption key of a component.
std::wstring CaptionKey(const wchar_t* formName, const wchar_t* componentName);

// Re-reads each component's caption: `current` gives the text shown now,
// the default of the lookup; `apply` receives the new caption.
template <typename Current, typename Apply>
void LocalizeComponents(const TFormComponents& form, Current current, Apply apply) {
  for (const auto& component : form.Components) {
    apply(component.Name,
          LangLookup(L"Translation", CaptionKey(form.FormName, component.Name), current(component.Name)));
  }
}

// The captions of every component of `form` by component name: its
// translation, else its English caption.
std::map<std::wstring, std::wstring, std::less<>> LocalizedCaptions(const TFormComponents& form);

}  // namespace kelvara
