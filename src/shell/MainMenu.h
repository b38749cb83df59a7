// The main window's menu "pmsys": its sixteen entries in order, the
// language and skin submenus, and which entries a running scan or clean
// disables. The window's view draws the model; the model decides.
#pragma once

#include <string>
#include <vector>

#include "config/LanguageList.h"

namespace kelvara {

struct TMenuEntry {
  std::wstring Name;     // component name, the caption key in [Translation]
  std::wstring Caption;  // in the current language
  std::wstring Hint;     // the language entries: their base name
  bool Separator = false;
  bool Visible = true;
  bool Enabled = true;
  bool Checked = false;
  bool RadioItem = false;
  bool DisabledWhileBusy = false;
  // The window offers the entry's action (entries whose window is not part
  // of this program are not shown).
  bool Available = true;
  std::vector<TMenuEntry> Items;  // a submenu
};

// The skins, by Skinindex.
enum TSkinIndex : int { skDefault = 0, skBlue, skGreen, skCustom };

// Builds pmsys with its English captions, entries 0 to 15:
// pmHelp, pmforum, pmHome, pmContact, N1, pmPortable, pmCheckNew, N2,
// NefoSimpleButton1, btnrestore, N2_, pmLang, N3, pmSkin, N5, pmAbout.
std::vector<TMenuEntry> BuildMainMenu();
// Re-reads every caption from the current language: entries by their name
// in [Translation] ("NefoSimpleButton1" and "btnrestore" under
// "FrmKLV.<name>.caption"), the skins from [Skin] by name, the last
// language entry from [Message] "TranslateTo"; each with the caption shown
// as default.
void LocalizeMainMenu(std::vector<TMenuEntry>& menu);
// The entries of pmLang: one per language in list order (native name,
// hint the base name, checked when it is `currentLanguage`, radio group),
// then "Translate to..".
void FillLanguageMenu(std::vector<TMenuEntry>& menu, const std::vector<TLanguageInfo>& languages,
                      const std::wstring& currentLanguage);
// Checks the entry of `skinIndex` in pmSkin.
void CheckSkin(std::vector<TMenuEntry>& menu, int skinIndex);
// Evaluated each time the menu opens: entries 8, 9 and 11 are disabled
// while `busy`; the Forum entry is hidden in the regional edition.
void UpdateMainMenu(std::vector<TMenuEntry>& menu, bool busy, bool regionalEdition);
// The entry of that name, searched through the submenus; nullptr if none.
TMenuEntry* FindMenuEntry(std::vector<TMenuEntry>& menu, const std::wstring& name);
// The base name a language entry stands for: its hint, without the first "&".
std::wstring LanguageOfEntry(const TMenuEntry& entry);

}  // namespace kelvara
