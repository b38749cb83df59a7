/*
 * Runs a modal dialog that lists restorable backups in two report lists, one for registry backups
 * and one for system restore points, switched by two push-like radio buttons sharing one area.
 * fState owns the rows and makes the decisions: it fills the lists, toggles the busy marquee,
 * enables buttons, asks questions and opens the full-restore and restore-point dialogs through
 * this view. The dialog reports tab switches, selection changes and button clicks back to it. Each
 * list item stores its row's record pointer, which ReportSelection uses to turn selected items
 * back into row indices. WM_RESTOREPOINTS messages are handed to fState.Send.
 */
#include "ui/win32/RestoreDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "config/LanguageSettings.h"
#include "shell/Localize.h"
#include "shell/UCreateBackup.h"
#include "ui/win32/BackupRestoreDialog.h"
#include "ui/win32/BusyHintDialog.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"
#include "ui/win32/WindowMessageTarget.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kRestoreClass[] = L"TFrmRestore";
// Command IDs that HandleMessage dispatches on.
constexpr int kRegTabId = 301;
constexpr int kSysTabId = 302;
constexpr int kRegListId = 303;
constexpr int kSysListId = 304;
constexpr int kRestoreId = 305;
constexpr int kRemoveId = 306;
// The list is sized for this many rows plus one line for the header.
constexpr int kVisibleRows = 14;

// A report-view list with full-row selection that keeps showing its selection when it loses focus.
HWND CreateList(HWND parent, int id, HFONT font) {
  const HWND list =
      CreateControl(parent, WC_LISTVIEWW, L"", WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, id, font);
  ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  return list;
}

}  // namespace

TWin32RestoreDialog::TWin32RestoreDialog(TFontCache& fonts, TMemIniFile& index, const std::wstring& dataFolder,
                                         TBackupFolders folders)
    : fFonts(fonts), fFolders(std::move(folders)), fState(*this, index, dataFolder) {}

TWin32RestoreDialog::~TWin32RestoreDialog() = default;

// The path is stored in fState before the modal run starts.
void TWin32RestoreDialog::Run(HWND owner, const std::wstring& path) {
  fState.path = path;
  ShowModal(owner);
}

void TWin32RestoreDialog::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kRestoreClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kRestoreClass, RestoreWindowCaption(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                 WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, CW_USEDEFAULT, CW_USEDEFAULT, 600, 400, owner);
  const HWND window = Handle();
  fFont = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  // Controls are keyed by form component names, and LocalizeComponents reads and writes captions
  // through these keys, replacing the English defaults. WS_GROUP starts a group so the two auto
  // radio buttons exclude each other.
  fControls[L"btnRegBk"] = CreateControl(window, L"BUTTON", L"Registry Backup",
                                         WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON | BS_PUSHLIKE, kRegTabId, fFont);
  fControls[L"btnSysBK"] =
      CreateControl(window, L"BUTTON", L"System Restore", BS_AUTORADIOBUTTON | BS_PUSHLIKE, kSysTabId, fFont);
  fRegList = CreateList(window, kRegListId, fFont);
  fSysList = CreateList(window, kSysListId, fFont);
  // A marquee progress bar serves as the busy indicator.
  fBusy = CreateControl(window, PROGRESS_CLASSW, L"", PBS_MARQUEE, 0, fFont);
  fControls[L"btnrestore"] = CreateButton(window, L"Restore", kRestoreId, fFont);
  fControls[L"btnremove"] = CreateButton(window, L"Remove", kRemoveId, fFont);
  // With ID IDCANCEL and default-button style, Escape, Enter and a click all reach the closing
  // branch of HandleMessage.
  fControls[L"btnclose"] = CreateControl(window, L"BUTTON", L"Close", WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL, fFont);
  LocalizeComponents(
      FrmRestoreComponents(), [this](const wchar_t* name) { return WindowText(fControls[name]); },
      [this](const wchar_t* name, const std::wstring& text) { SetWindowTextIfChanged(fControls[name], text); });
  // Columns must exist before LayoutControls, which autosizes the last column.
  CreateColumns(fRegList, RegistryListColumns());
  CreateColumns(fSysList, SystemListColumns());
  LayoutControls();
  // The Registry Backup tab starts selected.
  ::SendMessageW(fControls[L"btnRegBk"], BM_SETCHECK, BST_CHECKED, 0);
  ShowTab(false);
  ShowBusyPanel(false);
  // Built only once the window exists, since it needs the handle.
  fTarget = std::make_unique<TPostMessageTarget>(window);
  // Called last, so every control is in place before fState starts filling them.
  fState.FormShow();
}

// A width of 0 or less falls back to 100 before scaling. The caption is copied because pszText
// needs a writable buffer.
void TWin32RestoreDialog::CreateColumns(HWND list, const std::vector<TListColumn>& columns) {
  const TLayout layout(Handle(), fFont);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::wstring caption = columns[i].Caption;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = caption.data();
    column.cx = layout.Scale(columns[i].Width > 0 ? columns[i].Width : 100);
    column.iSubItem = static_cast<int>(i);
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void TWin32RestoreDialog::LayoutControls() {
  const TLayout layout(Handle(), fFont);
  const int margin = layout.X(8);
  const int gap = layout.X(4);
  const auto place = [](HWND control, int x, int y, int w, int h) {
    ::SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // Wide enough for the fixed columns and a readable last one.
  const int listWidth = layout.Scale(220 + 150 + 130) + ::GetSystemMetrics(SM_CXVSCROLL) + layout.Scale(4);
  // With a line height of 16 and Scale(6) of 6, this gives (16+6)*15 = 330.
  const int listHeight = (layout.LineHeight() + layout.Scale(6)) * (kVisibleRows + 1);
  int x = margin;
  const int tabHeight = layout.ButtonHeight() + layout.Y(2);
  // The two tab buttons sit edge to edge, each padded beyond its caption width.
  for (const wchar_t* name : {L"btnRegBk", L"btnSysBK"}) {
    const int w = layout.ButtonWidth(WindowText(fControls[name])) + layout.X(12);
    place(fControls[name], x, margin, w, tabHeight);
    x += w;
  }
  const int listTop = margin + tabHeight + layout.Y(2);
  place(fRegList, margin, listTop, listWidth, listHeight);
  place(fSysList, margin, listTop, listWidth, listHeight);
  for (const HWND list : {fRegList, fSysList}) {
    // The last column's index is the header item count minus one; LVSCW_AUTOSIZE_USEHEADER
    // stretches it to fill the remaining width.
    const int last = static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0)),
                                                     HDM_GETITEMCOUNT, 0, 0)) -
                     1;
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(last), LVSCW_AUTOSIZE_USEHEADER);
  }
  const int buttonTop = listTop + listHeight + layout.Y(6);
  int right = margin + listWidth;
  // Buttons are placed right to left from the list's right edge, in the order Close, Remove,
  // Restore.
  for (const wchar_t* name : {L"btnclose", L"btnremove", L"btnrestore"}) {
    const int w = layout.ButtonWidth(WindowText(fControls[name]));
    right -= w;
    place(fControls[name], right, buttonTop, w, layout.ButtonHeight());
    right -= gap;
  }
  // The marquee fills the space left of the buttons, is centred on the button row and is at least
  // 40 units wide.
  place(fBusy, margin, buttonTop + (layout.ButtonHeight() - layout.Y(8)) / 2,
        std::max(layout.X(40), right - margin - layout.X(20)), layout.Y(8));
  // Sizes the window to the content that was just laid out.
  PlaceOverOwner(listWidth + 2 * margin, buttonTop + layout.ButtonHeight() + margin);
}

void TWin32RestoreDialog::FillList(HWND list, const std::vector<TRestoreRow>& rows) {
  // Makes HandleMessage ignore the LVN_ITEMCHANGED notifications raised by deleting and inserting
  // items.
  fFilling = true;
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TRestoreRow& row = rows[i];
    // Copied because pszText needs writable buffers.
    std::vector<std::wstring> texts = row.columns;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = texts.empty() ? nullptr : texts[0].data();
    // Each item keeps its row's record pointer so a selection can be matched back to its row.
    item.lParam = reinterpret_cast<LPARAM>(row.record);
    const int at = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // When the insert fails and returns -1, the other cells are skipped.
    for (std::size_t column = 1; at >= 0 && column < texts.size(); ++column) {
      LVITEMW cell{};
      cell.iSubItem = static_cast<int>(column);
      cell.pszText = texts[column].data();
      ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&cell));
    }
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
  fFilling = false;
}

void TWin32RestoreDialog::FillRegistryList(const std::vector<TRestoreRow>& rows) { FillList(fRegList, rows); }

void TWin32RestoreDialog::FillSystemList(const std::vector<TRestoreRow>& rows) { FillList(fSysList, rows); }

void TWin32RestoreDialog::ShowBusyPanel(bool shown) {
  ::SendMessageW(fBusy, PBM_SETMARQUEE, shown ? TRUE : FALSE, 30);
  ::ShowWindow(fBusy, shown ? SW_SHOW : SW_HIDE);
}

void TWin32RestoreDialog::EnableRestoreRemove(bool enabled) {
  ::EnableWindow(fControls[L"btnrestore"], enabled ? TRUE : FALSE);
  ::EnableWindow(fControls[L"btnremove"], enabled ? TRUE : FALSE);
}

// Both lists occupy the same rectangle, so only one is shown.
void TWin32RestoreDialog::ShowTab(bool systemTab) {
  ::ShowWindow(fRegList, systemTab ? SW_HIDE : SW_SHOW);
  ::ShowWindow(fSysList, systemTab ? SW_SHOW : SW_HIDE);
}

// Walks the selected items of the visible list, starting the search at -1, and turns each item's
// record pointer into an index in fState's rows; items whose record is not found are dropped. With
// rows A, B, C and items B and C selected, it reports {1, 2}.
void TWin32RestoreDialog::ReportSelection() {
  const bool systemTab = fState.SystemTab();
  const HWND list = systemTab ? fSysList : fRegList;
  const std::vector<TRestoreRow>& rows = systemTab ? fState.SystemRows() : fState.RegistryRows();
  std::vector<std::size_t> selected;
  for (int i = -1; (i = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i),
                                                        MAKELPARAM(LVNI_SELECTED, 0)))) != -1;) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    if (!::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) continue;
    const auto* record = reinterpret_cast<const TRestoreData*>(item.lParam);
    const auto found =
        std::find_if(rows.begin(), rows.end(), [record](const TRestoreRow& row) { return row.record == record; });
    if (found != rows.end()) selected.push_back(static_cast<std::size_t>(found - rows.begin()));
  }
  fState.lstsysItemClick(std::move(selected));
}

void TWin32RestoreDialog::ShowInformation(const std::wstring& text) {
  // Every message dialog is owned by ShownOwner.
  ShowMessageDialog(ShownOwner(), mtInformation, text, mbOK);
}

void TWin32RestoreDialog::ShowError(const std::wstring& text) { ShowMessageDialog(ShownOwner(), mtError, text, mbOK); }

bool TWin32RestoreDialog::AskConfirmation(const std::wstring& question) {
  return ShowMessageDialog(ShownOwner(), mtConfirmation, question, mbYesNo) == mrYes;
}

void TWin32RestoreDialog::Hide() { ::ShowWindow(Handle(), SW_HIDE); }

void TWin32RestoreDialog::ShowAgain() { ::ShowWindow(Handle(), SW_SHOW); }

void TWin32RestoreDialog::Close() { EndModal(IDOK); }

void TWin32RestoreDialog::RunFullRestore(const std::wstring& folder, const std::wstring& fileName) {
  TWin32BackupRestoreDialog restore(fFonts, fFolders);
  restore.Run(ShownOwner(), folder, fileName, false);
}

std::int32_t TWin32RestoreDialog::RunSystemRestore(std::int64_t sequenceNumber) {
  TWin32BusyHint hint(fFonts, wtRestore, sequenceNumber, RestorePointHintText(wtRestore));
  return hint.Run(ShownOwner());
}

// Valid only after CreateDialogWindow has created fTarget.
TMessageTarget& TWin32RestoreDialog::ThreadTarget() { return *fTarget; }

LRESULT TWin32RestoreDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RESTOREPOINTS:
      return fState.Send(message, wParam, lParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only list changes outside FillList are reported.
      if (header->code == LVN_ITEMCHANGED && !fFilling &&
          (header->hwndFrom == fRegList || header->hwndFrom == fSysList)) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The XOR is non-zero only when the selected bit flipped; a change of focus alone leaves
        // it 0 and reports nothing.
        if ((change->uChanged & LVIF_STATE) != 0 && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) != 0) {
          ReportSelection();
        }
      }
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      switch (LOWORD(wParam)) {
        case kRegTabId:
          // fState learns of the tab first, the matching list is then shown, and finally its
          // current selection is reported for the new tab.
          fState.btnRegBkSelect();
          ShowTab(false);
          ReportSelection();
          break;
        case kSysTabId:
          fState.btnSysBKSelect();
          ShowTab(true);
          ReportSelection();
          break;
        case kRestoreId:
          fState.btnrestoreClick();
          break;
        case kRemoveId:
          fState.btnremoveClick();
          break;
        // Enter sends IDOK and Escape or the Close button sends IDCANCEL; both end the dialog with
        // IDOK.
        case IDOK:  // Enter: the Close button is the selected one
        case IDCANCEL:
          EndModal(IDOK);
          break;
        default:
          break;
      }
      return 0;
    default:
      return TModalDialog::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
