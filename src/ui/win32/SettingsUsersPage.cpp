#include "ui/win32/SettingsUsersPage.h"

#include <commctrl.h>

#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"

namespace kelvara::ui::win32 {
namespace {

constexpr int kCurrentId = 801;
constexpr int kAllId = 802;
constexpr int kSelectedId = 803;
constexpr int kListId = 804;

}  // namespace

TWin32UsersPage::TWin32UsersPage(HWND panel, HFONT font, TFrmSettings& settings)
    : TSettingsPage(panel, font), fSettings(settings) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&classes);
  const HWND page = Handle();
  const TLayout layout(page, font);
  RECT client{};
  ::GetClientRect(page, &client);
  const int row = layout.Y(12);
  const int step = row + layout.Scale(4);
  fCurrent = CreateControl(page, L"BUTTON", L"", WS_TABSTOP | WS_GROUP | BS_RADIOBUTTON, kCurrentId, font);
  PlaceControl(fCurrent, 0, 0, client.right, row);
  fAll = CreateControl(page, L"BUTTON", L"", BS_RADIOBUTTON, kAllId, font);
  PlaceControl(fAll, 0, step, client.right, row);
  fSelected = CreateControl(page, L"BUTTON", L"", BS_RADIOBUTTON, kSelectedId, font);
  PlaceControl(fSelected, 0, 2 * step, client.right, row);
  fList =
      CreateControl(page, WC_LISTVIEWW, L"",
                    WS_TABSTOP | WS_GROUP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL, kListId, font);
  ListView_SetExtendedListViewStyle(fList, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  const int listTop = 3 * step + layout.Scale(4);
  const int indent = layout.Scale(18);
  PlaceControl(fList, indent, listTop, client.right - indent, client.bottom - listTop);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - indent - layout.Scale(24);
  ListView_InsertColumn(fList, 0, &column);
}

void TWin32UsersPage::SetCaptions(const std::wstring& currentUser, const std::wstring& allUsers,
                                  const std::wstring& selectedUsers) {
  SetWindowTextIfChanged(fCurrent, currentUser);
  SetWindowTextIfChanged(fAll, allUsers);
  SetWindowTextIfChanged(fSelected, selectedUsers);
}

void TWin32UsersPage::AddUser(const std::wstring& name, bool checked) {
  std::wstring text = name;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(fList);
  item.pszText = text.data();
  const int row = ListView_InsertItem(fList, &item);
  ListView_SetCheckState(fList, row, checked ? TRUE : FALSE);
}

void TWin32UsersPage::SetChoice(TUsersChoice choice) {
  ::SendMessageW(fCurrent, BM_SETCHECK, choice == TUsersChoice::CurrentUser ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageW(fAll, BM_SETCHECK, choice == TUsersChoice::AllUsers ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageW(fSelected, BM_SETCHECK, choice == TUsersChoice::SelectedUsers ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TWin32UsersPage::SetChoicesEnabled(bool allUsers, bool selectedUsers) {
  ::EnableWindow(fAll, allUsers ? TRUE : FALSE);
  ::EnableWindow(fSelected, selectedUsers ? TRUE : FALSE);
}

void TWin32UsersPage::SetListEnabled(bool enabled) { ::EnableWindow(fList, enabled ? TRUE : FALSE); }

void TWin32UsersPage::OnCommand(int id, int code, HWND) {
  TFrmUsers* state = fSettings.Users();
  if (state == nullptr || code != BN_CLICKED) return;
  if (id == kCurrentId) state->ChoiceClick(TUsersChoice::CurrentUser);
  if (id == kAllId) state->ChoiceClick(TUsersChoice::AllUsers);
  if (id == kSelectedId) state->ChoiceClick(TUsersChoice::SelectedUsers);
}

void TWin32UsersPage::OnNotify(const NMHDR& header) {
  TFrmUsers* state = fSettings.Users();
  if (state == nullptr || header.idFrom != kListId || header.code != LVN_ITEMCHANGED) return;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  // The state image holds the check box: 1 unchecked, 2 checked.
  if ((change.uChanged & LVIF_STATE) == 0 || change.iItem < 0 ||
      ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) == 0) {
    return;
  }
  state->lstUserChecked(static_cast<std::size_t>(change.iItem),
                        (change.uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
}

}  // namespace kelvara::ui::win32
