#include "ui/win32/SettingsExclusionPage.h"

#include <algorithm>

#include "ui/win32/Controls.h"
#include "ui/win32/FileDialogs.h"
#include "ui/win32/InputDialog.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr int kListId = 701;
constexpr int kAddId = 702;
constexpr int kRemoveId = 703;
constexpr int kExportId = 704;
constexpr int kImportId = 705;

}  // namespace

TWin32ExclusionPage::TWin32ExclusionPage(HWND panel, HFONT font, TFontCache& fonts, TFrmSettings& settings)
    : TSettingsPage(panel, font), fFonts(fonts), fSettings(settings) {
  const HWND page = Handle();
  const TLayout layout(page, font);
  RECT client{};
  ::GetClientRect(page, &client);
  const int buttonWidth = layout.Scale(110);
  const int gap = layout.Scale(8);
  fList = CreateControl(
      page, L"LISTBOX", L"",
      WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kListId,
      font);
  PlaceControl(fList, 0, 0, client.right - buttonWidth - gap, client.bottom);
  const int x = client.right - buttonWidth;
  const int step = layout.ButtonHeight() + gap;
  fAdd = CreateButton(page, L"", kAddId, font);
  PlaceControl(fAdd, x, 0, buttonWidth, layout.ButtonHeight());
  fRemove = CreateButton(page, L"", kRemoveId, font);
  PlaceControl(fRemove, x, step, buttonWidth, layout.ButtonHeight());
  fExport = CreateButton(page, L"", kExportId, font);
  PlaceControl(fExport, x, 2 * step + gap, buttonWidth, layout.ButtonHeight());
  fImport = CreateButton(page, L"", kImportId, font);
  PlaceControl(fImport, x, 3 * step + gap, buttonWidth, layout.ButtonHeight());
}

void TWin32ExclusionPage::SetCaptions(const std::wstring& add, const std::wstring& remove,
                                      const std::wstring& exportText, const std::wstring& importText) {
  SetWindowTextIfChanged(fAdd, add);
  SetWindowTextIfChanged(fRemove, remove);
  SetWindowTextIfChanged(fExport, exportText);
  SetWindowTextIfChanged(fImport, importText);
}

void TWin32ExclusionPage::AddRow(const std::wstring& text) {
  ::SendMessageW(fList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TWin32ExclusionPage::DeleteRow(std::size_t row) { ::SendMessageW(fList, LB_DELETESTRING, row, 0); }

void TWin32ExclusionPage::SetRemoveEnabled(bool enabled) { ::EnableWindow(fRemove, enabled ? TRUE : FALSE); }

void TWin32ExclusionPage::SetExportEnabled(bool enabled) { ::EnableWindow(fExport, enabled ? TRUE : FALSE); }

std::wstring TWin32ExclusionPage::InputQuery(const std::wstring& title, const std::wstring& prompt) {
  return win32::InputQuery(fFonts, Root(), title, prompt);
}

std::wstring TWin32ExclusionPage::AskSaveFile(const std::wstring& filter, const std::wstring& defaultExtension) {
  return AskSaveFileName(Root(), filter, defaultExtension, L"");
}

std::wstring TWin32ExclusionPage::AskOpenFile(const std::wstring& filter) { return AskOpenFileName(Root(), filter); }

void TWin32ExclusionPage::ShowError(const std::wstring& text) { ShowMessageDialog(Root(), mtError, text, mbOK); }

void TWin32ExclusionPage::ShowInformation(const std::wstring& text) {
  ShowMessageDialog(Root(), mtInformation, text, mbOK);
}

void TWin32ExclusionPage::OnCommand(int id, int code, HWND) {
  TFrmExclusion* state = fSettings.Exclusion();
  if (state == nullptr) return;
  switch (id) {
    case kListId:
      if (code == LBN_SELCHANGE || code == LBN_SELCANCEL) {
        const int count = static_cast<int>(::SendMessageW(fList, LB_GETSELCOUNT, 0, 0));
        std::vector<int> rows(static_cast<std::size_t>(std::max(count, 0)));
        if (count > 0) ::SendMessageW(fList, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
        state->lstSelectionChanged(std::vector<std::size_t>(rows.begin(), rows.end()));
      }
      break;
    case kAddId:
      if (code == BN_CLICKED) state->btnaddClick();
      break;
    case kRemoveId:
      if (code == BN_CLICKED) state->btnremoveClick();
      break;
    case kExportId:
      if (code == BN_CLICKED) state->btnexportClick();
      break;
    case kImportId:
      if (code == BN_CLICKED) state->btnimportClick();
      break;
    default:
      break;
  }
}

}  // namespace kelvara::ui::win32
