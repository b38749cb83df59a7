/*
 * Lets the user choose scan categories in a list view with check boxes. CreateDialogWindow creates
 * the list and five buttons and calls FormShow. LayoutControls then sizes the window from
 * fListWidth, which SetColumns sets, and from the row count. Clicks and check changes go to the
 * state, and fSettingChecks keeps check changes made by the code from coming back as user changes.
 * Close ends the loop with IDOK only when the state reports the choice confirmed.
 */
#include "ui/win32/CustomScanDialog.h"

#include <commctrl.h>

#include <algorithm>

#include "config/LanguageSettings.h"
#include "ui/win32/CategoryIcons.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kCustomClass[] = L"TFrmCustom";
constexpr int kListId = 201;
constexpr int kAllId = 202;
constexpr int kNoneId = 203;
constexpr int kRecommendedId = 204;
// The Scan button takes IDOK and Cancel takes IDCANCEL, so both share their identifiers with the
// standard dialog commands.
constexpr int kScanId = IDOK;
constexpr int kCancelId = IDCANCEL;

// Moves and sizes a child without changing its Z order or activating it.
void Place(HWND control, int x, int y, int width, int height) {
  ::SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TWin32CustomScanDialog::TWin32CustomScanDialog(TFontCache& fonts, std::vector<TEntry>& rows)
    : fFonts(fonts), fState(*this, rows) {}

void TWin32CustomScanDialog::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kCustomClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kCustomClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT,
                 CW_USEDEFAULT, CW_USEDEFAULT, 600, 500, owner);
  const HWND window = Handle();
  fFont = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  fList = CreateControl(window, WC_LISTVIEWW, L"",
                        WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                        kListId, fFont);
  ListView_SetExtendedListViewStyle(fList, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  // The list destroys its image lists with itself.
  ListView_SetImageList(fList, CreateCategoryImages(::MulDiv(16, WindowDpi(window), 96)).release(), LVSIL_SMALL);
  fAll = CreateButton(window, L"", kAllId, fFont);
  fNone = CreateButton(window, L"", kNoneId, fFont);
  fRecommended = CreateButton(window, L"", kRecommendedId, fFont);
  fScan = CreateControl(window, L"BUTTON", L"", WS_TABSTOP | BS_DEFPUSHBUTTON, kScanId, fFont);
  fCancel = CreateButton(window, L"", kCancelId, fFont);
  // FormShow comes first, because LayoutControls needs the column widths and the rows it leads to.
  fState.FormShow();
  LayoutControls();
  // Centred on the owner.
  RECT ownerRect{};
  RECT own{};
  // Without an owner, or when a rectangle cannot be read, the window stays where CW_USEDEFAULT put
  // it. Example: an owner 800 wide at left 100 and a dialog 400 wide give a left edge of 100 + 200
  // = 300.
  if (owner != nullptr && ::GetWindowRect(owner, &ownerRect) && ::GetWindowRect(window, &own)) {
    const int w = own.right - own.left;
    const int h = own.bottom - own.top;
    ::SetWindowPos(window, nullptr, ownerRect.left + (ownerRect.right - ownerRect.left - w) / 2,
                   ownerRect.top + (ownerRect.bottom - ownerRect.top - h) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TWin32CustomScanDialog::LayoutControls() {
  const TLayout layout(Handle(), fFont);
  const int margin = layout.X(7);
  const int gap = layout.X(4);
  const int buttonHeight = layout.ButtonHeight();
  // The two columns plus a vertical scroll bar and a little scaled room.
  const int listWidth = fListWidth + ::GetSystemMetrics(SM_CXVSCROLL) + layout.Scale(8);
  // Sized for at least one row, even when the list is empty.
  const int rows = std::max(1, ListView_GetItemCount(fList));
  const int rowHeight = std::max(layout.LineHeight() + layout.Scale(4), layout.Scale(18));
  // One row height more than the rows, for the header: 20 rows take 21 row heights plus Scale(8).
  const int listHeight = rowHeight * (rows + 1) + layout.Scale(8);
  Place(fList, margin, margin, listWidth, listHeight);
  const int y = margin + listHeight + layout.Y(6);
  int x = margin;
  // The left group runs from the left edge with a gap between buttons.
  for (const HWND button : {fAll, fNone, fRecommended}) {
    const int w = layout.ButtonWidth(WindowText(button));
    Place(button, x, y, w, buttonHeight);
    x += w + gap;
  }
  int right = margin + listWidth;
  // The right group runs leftward from the list's right edge: Cancel ends up rightmost, with Scan
  // to its left.
  for (const HWND button : {fCancel, fScan}) {
    const int w = layout.ButtonWidth(WindowText(button));
    right -= w;
    Place(button, right, y, w, buttonHeight);
    right -= gap;
  }
  // Turns the client size into a window size for the current styles; SWP_NOMOVE keeps the
  // position, and the centring is done after this.
  RECT frame{0, 0, margin * 2 + listWidth, y + buttonHeight + margin};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
  ::SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32CustomScanDialog::SetTitle(const std::wstring& title) { ::SetWindowTextW(Handle(), title.c_str()); }

void TWin32CustomScanDialog::SetColumns(const std::wstring& area, int areaWidth, const std::wstring& summary,
                                        int summaryWidth) {
  const TLayout layout(Handle(), fFont);
  std::wstring texts[] = {area, summary};
  // Column widths come in unscaled units and are scaled for the window's DPI.
  const int widths[] = {layout.Scale(areaWidth), layout.Scale(summaryWidth)};
  fListWidth = widths[0] + widths[1];
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = texts[i].data();
    column.cx = widths[i];
    column.iSubItem = i;
    // Setting fails while a column does not exist yet, so the first call inserts the columns and
    // later calls update them in place.
    if (::SendMessageW(fList, LVM_SETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)) == FALSE) {
      ::SendMessageW(fList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
  }
}

void TWin32CustomScanDialog::SetButtonTexts(const std::wstring& all, const std::wstring& none,
                                            const std::wstring& recommended, const std::wstring& scan,
                                            const std::wstring& cancel) {
  SetWindowTextIfChanged(fAll, all);
  SetWindowTextIfChanged(fNone, none);
  SetWindowTextIfChanged(fRecommended, recommended);
  SetWindowTextIfChanged(fScan, scan);
  SetWindowTextIfChanged(fCancel, cancel);
}

void TWin32CustomScanDialog::AddRow(int image, const std::wstring& name, const std::wstring& summary, bool checked) {
  // A copy, because pszText needs a non-const buffer.
  std::wstring text = name;
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  // Appended after the last row.
  item.iItem = ListView_GetItemCount(fList);
  item.pszText = text.data();
  item.iImage = CategoryImageIndex(image);
  const int row = static_cast<int>(::SendMessageW(fList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  std::wstring summaryText = summary;
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = 1;
  item.pszText = summaryText.data();
  ::SendMessageW(fList, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SetRowChecked(static_cast<std::size_t>(row), checked);
}

void TWin32CustomScanDialog::SetRowChecked(std::size_t row, bool checked) {
  // The list view sends LVN_ITEMCHANGED while the check is being set; the flag makes WM_NOTIFY
  // ignore it, so only the user's clicks reach lvRowChecked.
  fSettingChecks = true;
  ListView_SetCheckState(fList, static_cast<UINT>(row), checked ? TRUE : FALSE);
  fSettingChecks = false;
}

void TWin32CustomScanDialog::SetScanEnabled(bool enabled) { ::EnableWindow(fScan, enabled ? TRUE : FALSE); }

void TWin32CustomScanDialog::ShowInformation(const std::wstring& text) {
  ShowMessageDialog(Handle(), mtInformation, text, mbOK);
}

// The same path serves Scan and Cancel; the state's Confirmed decides the result.
void TWin32CustomScanDialog::Close() { EndModal(fState.Confirmed() ? IDOK : IDCANCEL); }

LRESULT TWin32CustomScanDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      // Only button clicks are handled; other notifications from buttons are dropped.
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      const auto from = reinterpret_cast<HWND>(lParam);
      switch (LOWORD(wParam)) {
        case kAllId:
          fState.btnallClick();
          break;
        case kNoneId:
          fState.btnnoneClick();
          break;
        case kRecommendedId:
          fState.btnreClick();
          break;
        case kScanId:
          // The button itself, or Enter anywhere in the dialog.
          if (from == fScan) {
            fState.btnScanClick();
          } else {
            fState.KeyEnter();
          }
          break;
        case kCancelId:
          fState.btnCancelClick();
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == fList && header->code == LVN_ITEMCHANGED && !fSettingChecks) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only changes of the state image, the check box, count; selection and focus changes do
        // not, and iItem -1 (all rows) is skipped.
        if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_STATEIMAGEMASK) &&
            change->iItem >= 0) {
          // The check state is read back from the list after the change.
          fState.lvRowChecked(static_cast<std::size_t>(change->iItem),
                              ListView_GetCheckState(fList, static_cast<UINT>(change->iItem)) != FALSE);
        }
      }
      return 0;
    }
    case WM_CLOSE:
      // The close box is handled like Cancel; the state decides whether to call Close.
      fState.btnCancelClick();
      return 0;
    default:
      return TModalDialog::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
