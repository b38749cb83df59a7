/*
 * Maps dialog types and button results to captions in the current language, with English as the
 * fallback.
 */
#include "shell/MessageDialogs.h"

#include "config/LangLookup.h"

namespace kelvara {

std::wstring MessageDialogTitle(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return LangLookup(L"Translation", L"Warning", L"Warning");
    case mtError:
      return LangLookup(L"Translation", L"Error", L"Error");
    case mtInformation:
      return LangLookup(L"Translation", L"Information", L"Information");
    case mtConfirmation:
      return LangLookup(L"Translation", L"Confirm", L"Confirm");
  }
  // Reached only for a value outside the enum, since every listed type returns; the title is then
  // empty.
  return {};
}

std::wstring MessageButtonCaption(TModalResult button) {
  switch (button) {
    case mrYes:
      return LangLookup(L"GUI", L"ButtonYes", L"Yes");
    case mrNo:
      return LangLookup(L"GUI", L"ButtonNo", L"No");
    case mrOk:
      return LangLookup(L"GUI", L"ButtonOK", L"OK");
    case mrNone:
      break;
  }
  return {};
}

}  // namespace kelvara
