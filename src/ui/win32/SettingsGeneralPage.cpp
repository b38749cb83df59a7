#include "ui/win32/SettingsGeneralPage.h"

#include <shlobj.h>

#include "config/LangLookup.h"
#include "platform/win32/Win32Com.h"
#include "sysutil/ShellActions.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr int kCheckModeId = 601;
constexpr int kBackupId = 602;
constexpr int kPathId = 603;
constexpr int kBrowseId = 604;
constexpr int kLanguageId = 605;
constexpr int kCheckNowId = 606;
constexpr int kTranslateId = 607;
// The folder browser: file-system folders only, an edit box, the new style.
constexpr UINT kBrowseFlags = 0x51;

int Selection(HWND combo) { return static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

}  // namespace

TWin32GeneralPage::TWin32GeneralPage(HWND panel, HFONT font, TFrmSettings& settings)
    : TSettingsPage(panel, font), fSettings(settings) {
  const HWND page = Handle();
  const TLayout layout(page, font);
  RECT client{};
  ::GetClientRect(page, &client);
  const int width = client.right;
  const int row = layout.Y(12);
  const int gap = layout.Scale(8);
  const int labelWidth = layout.Scale(130);
  int y = 0;
  const HWND checkLabel =
      CreateLabel(page, LangLookup(L"Translation", L"FrmGeneral.lblcheck.caption", L"Check for updates"), 0, font);
  PlaceControl(checkLabel, 0, y + layout.Scale(3), labelWidth, layout.LineHeight());
  fCheckMode = CreateControl(page, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kCheckModeId, font);
  PlaceControl(fCheckMode, labelWidth, y, layout.Scale(150), layout.Scale(160));
  fCheckNow = CreateButton(page, L"", kCheckNowId, font);
  y += row + gap;
  fBackup = CreateControl(page, L"BUTTON", L"", WS_TABSTOP | BS_AUTOCHECKBOX, kBackupId, font);
  PlaceControl(fBackup, 0, y, width, row);
  y += row + gap;
  const HWND pathLabel =
      CreateLabel(page, LangLookup(L"Translation", L"FrmGeneral.lblpath.caption", L"Backup folder"), 0, font);
  PlaceControl(pathLabel, 0, y, width, layout.LineHeight());
  y += layout.LineHeight() + layout.Scale(4);
  fPath = CreateControl(page, L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kPathId, font);
  fBrowse = CreateButton(page, L"", kBrowseId, font);
  const int browseWidth = layout.Scale(90);
  PlaceControl(fPath, 0, y, width - browseWidth - gap, row);
  PlaceControl(fBrowse, width - browseWidth, y, browseWidth, layout.ButtonHeight());
  y += row + 2 * gap;
  const HWND languageLabel =
      CreateLabel(page, LangLookup(L"Translation", L"FrmGeneral.lbllang.caption", L"Language"), 0, font);
  PlaceControl(languageLabel, 0, y + layout.Scale(3), labelWidth, layout.LineHeight());
  fLanguage = CreateControl(page, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kLanguageId, font);
  PlaceControl(fLanguage, labelWidth, y, layout.Scale(150), layout.Scale(200));
  fTranslate = CreateControl(page, L"BUTTON", L"", WS_TABSTOP | BS_PUSHBUTTON | BS_FLAT, kTranslateId, font);
  PlaceControl(fTranslate, labelWidth + layout.Scale(150) + gap, y, layout.Scale(110), layout.ButtonHeight());
  PlaceControl(fCheckNow, labelWidth + layout.Scale(150) + gap, 0, layout.Scale(110), layout.ButtonHeight());
}

void TWin32GeneralPage::SetCaptions(const std::wstring& backup, const std::wstring& browse,
                                    const std::wstring& checkNow, const std::wstring& translate) {
  SetWindowTextIfChanged(fBackup, backup);
  SetWindowTextIfChanged(fBrowse, browse);
  SetWindowTextIfChanged(fCheckNow, checkNow);
  SetWindowTextIfChanged(fTranslate, translate);
}

void TWin32GeneralPage::FillCheckModes(const std::vector<std::wstring>& items, int selected) {
  FillComboBox(fCheckMode, items, selected);
}

void TWin32GeneralPage::FillLanguages(const std::vector<std::wstring>& nativeNames, int selected) {
  FillComboBox(fLanguage, nativeNames, selected);
}

void TWin32GeneralPage::SetBackupChecked(bool checked) {
  ::SendMessageW(fBackup, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TWin32GeneralPage::SetBackupPath(const std::wstring& path) { SetWindowTextIfChanged(fPath, path); }

std::wstring TWin32GeneralPage::BrowseForFolder() {
  // The browser's edit box and new style need the thread in a COM apartment.
  const platform::win32::ComApartment com;
  std::wstring chosen(MAX_PATH, L'\0');
  BROWSEINFOW info{};
  info.hwndOwner = Root();
  info.pszDisplayName = chosen.data();
  info.ulFlags = kBrowseFlags;
  const PIDLIST_ABSOLUTE folder = ::SHBrowseForFolderW(&info);
  if (folder == nullptr) return {};
  const bool named = ::SHGetPathFromIDListW(folder, chosen.data()) != FALSE;
  ::CoTaskMemFree(folder);
  if (!named) return {};
  chosen.resize(chosen.find(L'\0'));
  return chosen;
}

void TWin32GeneralPage::OpenAddress(const std::wstring& address) { OpenURL(address); }

void TWin32GeneralPage::ShowError(const std::wstring& text) { ShowMessageDialog(Root(), mtError, text, mbOK); }

void TWin32GeneralPage::OnCommand(int id, int code, HWND) {
  TFrmGeneral* state = fSettings.General();
  if (state == nullptr) return;
  switch (id) {
    case kCheckModeId:
      if (code == CBN_SELCHANGE) state->cbbChkNewChange(Selection(fCheckMode));
      break;
    case kLanguageId:
      if (code == CBN_SELCHANGE) state->cbblangChange(Selection(fLanguage));
      break;
    case kPathId:
      if (code == EN_CHANGE) state->edtpathChange(WindowText(fPath));
      break;
    case kBackupId:
      if (code == BN_CLICKED) state->chkbackupClick(::SendMessageW(fBackup, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case kBrowseId:
      if (code == BN_CLICKED) state->btnbrClick();
      break;
    case kCheckNowId:
      if (code == BN_CLICKED) state->btnchecknewClick();
      break;
    case kTranslateId:
      if (code == BN_CLICKED) state->lbtranClick();
      break;
    default:
      break;
  }
}

}  // namespace kelvara::ui::win32
