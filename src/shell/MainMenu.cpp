/*
 * Keeps the main menu as a plain model of TMenuEntry values. BuildMainMenu creates the fixed
 * entries with English captions, and FillLanguageMenu fills pmLang's submenu. LocalizeMainMenu
 * rewrites captions from the language file, while CheckSkin and UpdateMainMenu set the checked,
 * enabled and visible flags. FindMenuEntry locates an entry by name, searching submenus in
 * pre-order.
 */
#include "shell/MainMenu.h"

#include "config/LangLookup.h"

namespace kelvara {
namespace {

// The third argument marks entries that UpdateMainMenu disables while busy; it defaults to false.
TMenuEntry Item(const wchar_t* name, const wchar_t* caption, bool disabledWhileBusy = false) {
  TMenuEntry entry;
  entry.Name = name;
  entry.Caption = caption;
  entry.DisabledWhileBusy = disabledWhileBusy;
  return entry;
}

// Separators carry only a name. LocalizeMainMenu skips them, so no caption is ever looked up for
// them.
TMenuEntry Separator(const wchar_t* name) {
  TMenuEntry entry;
  entry.Name = name;
  entry.Separator = true;
  return entry;
}

// The name of the last pmLang entry. LocalizeMainMenu recognises it by this name to re-read its
// caption from [Message].
constexpr wchar_t kTranslateEntry[] = L"pmTranslate";

}  // namespace

std::vector<TMenuEntry> BuildMainMenu() {
  std::vector<TMenuEntry> menu;
  menu.push_back(Item(L"pmHelp", L"Help Online"));
  menu.push_back(Item(L"pmforum", L"Forum"));
  menu.push_back(Item(L"pmHome", L"Home Page"));
  menu.push_back(Item(L"pmContact", L"Contact us"));
  menu.push_back(Separator(L"N1"));
  menu.push_back(Item(L"pmPortable", L"Create a portable version"));
  menu.push_back(Item(L"pmCheckNew", L"Checks for new version"));
  menu.push_back(Separator(L"N2"));
  menu.push_back(Item(L"NefoSimpleButton1", L"Backup", true));
  menu.push_back(Item(L"btnrestore", L"Restore", true));
  menu.push_back(Separator(L"N2_"));
  menu.push_back(Item(L"pmLang", L"Languages", true));
  menu.push_back(Separator(L"N3"));
  TMenuEntry skins = Item(L"pmSkin", L"Skins");
  // The skins are pushed in TSkinIndex order, so CheckSkin can match a skin by its position in
  // Items.
  for (const auto& [name, caption] : {std::pair{L"SkinDefault", L"Default"}, std::pair{L"SkinBlue", L"Blue"},
                                      std::pair{L"SkinGreen", L"Green"}, std::pair{L"SkinCustom", L"Custom"}}) {
    TMenuEntry skin = Item(name, caption);
    skin.RadioItem = true;
    skins.Items.push_back(std::move(skin));
  }
  menu.push_back(std::move(skins));
  menu.push_back(Separator(L"N5"));
  menu.push_back(Item(L"pmAbout", L"About.."));
  return menu;
}

void LocalizeMainMenu(std::vector<TMenuEntry>& menu) {
  for (auto& entry : menu) {
    if (entry.Separator) continue;
    // These two entries take their captions from the FrmKLV caption keys instead of from their own
    // names.
    if (entry.Name == L"NefoSimpleButton1" || entry.Name == L"btnrestore") {
      entry.Caption = LangLookup(L"Translation", L"FrmKLV." + entry.Name + L".caption", entry.Caption);
    } else {
      entry.Caption = LangLookup(L"Translation", entry.Name, entry.Caption);
    }
    if (entry.Name == L"pmSkin") {
      // Of the submenus, only the skins are looked up by name here. Language entries keep their
      // native names; the translate entry is handled below.
      for (auto& skin : entry.Items) skin.Caption = LangLookup(L"Skin", skin.Name, skin.Caption);
    }
    if (entry.Name == L"pmLang" && !entry.Items.empty() && entry.Items.back().Name == kTranslateEntry) {
      entry.Items.back().Caption = LangLookup(L"Message", L"TranslateTo", L"Translate to..");
    }
  }
}

void FillLanguageMenu(std::vector<TMenuEntry>& menu, const std::vector<TLanguageInfo>& languages,
                      const std::wstring& currentLanguage) {
  TMenuEntry* languageMenu = FindMenuEntry(menu, L"pmLang");
  if (languageMenu == nullptr) return;
  // Clearing first lets the call be repeated, for example with a new language list, without piling
  // up duplicate entries.
  languageMenu->Items.clear();
  for (const auto& language : languages) {
    TMenuEntry entry;
    entry.Name = L"Lang" + language.BaseName;
    entry.Caption = language.NativeName;
    entry.Hint = language.BaseName;
    entry.RadioItem = true;
    entry.Checked = language.BaseName == currentLanguage;
    languageMenu->Items.push_back(std::move(entry));
  }
  TMenuEntry translate;
  translate.Name = kTranslateEntry;
  translate.Caption = LangLookup(L"Message", L"TranslateTo", L"Translate to..");
  languageMenu->Items.push_back(std::move(translate));
}

void CheckSkin(std::vector<TMenuEntry>& menu, int skinIndex) {
  TMenuEntry* skins = FindMenuEntry(menu, L"pmSkin");
  if (skins == nullptr) return;
  // An index outside 0 to size-1, such as -1, leaves every skin unchecked.
  for (std::size_t i = 0; i < skins->Items.size(); ++i) skins->Items[i].Checked = static_cast<int>(i) == skinIndex;
}

void UpdateMainMenu(std::vector<TMenuEntry>& menu, bool busy, bool regionalEdition) {
  for (auto& entry : menu) {
    // Entries without the flag keep whatever Enabled value they already have.
    if (entry.DisabledWhileBusy) entry.Enabled = !busy;
    if (entry.Name == L"pmforum") entry.Visible = !regionalEdition;
  }
}

TMenuEntry* FindMenuEntry(std::vector<TMenuEntry>& menu, const std::wstring& name) {
  for (auto& entry : menu) {
    if (entry.Name == name) return &entry;
    // Each entry is checked before its submenu, and the submenu before the next sibling. The
    // returned pointer is invalidated if the vector holding that entry reallocates.
    if (TMenuEntry* inner = FindMenuEntry(entry.Items, name)) return inner;
  }
  return nullptr;
}

std::wstring LanguageOfEntry(const TMenuEntry& entry) {
  std::wstring name = entry.Hint;
  const std::size_t amp = name.find(L'&');
  // Only the first ampersand is removed: "En&glish" gives "English".
  if (amp != std::wstring::npos) name.erase(amp, 1);
  return name;
}

}  // namespace kelvara
