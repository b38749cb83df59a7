// The typed message dialog of the windows: a type, a text and a button
// set, answered by the chosen button. Titles and button captions come from
// the current language.
#pragma once

#include <string>

namespace kelvara {

enum TMsgDlgType : int { mtWarning = 0, mtError, mtInformation, mtConfirmation };
enum TMsgDlgButtons : int { mbOK = 0, mbYesNo };
enum TModalResult : int { mrNone = 0, mrOk, mrYes, mrNo };

// [Translation] "Warning", "Error", "Information" or "Confirm".
std::wstring MessageDialogTitle(TMsgDlgType type);
// [GUI] "ButtonYes", "ButtonNo" or "ButtonOK"; empty for mrNone.
std::wstring MessageButtonCaption(TModalResult button);

}  // namespace kelvara
