/*
 * Shows TFrmBackup's two buttons in a modal window. CreateDialogWindow creates them, keyed by the
 * component names "btnsys" and "btnreg" in fControls, calls FormCreate and then sizes everything
 * with LayoutControls. Clicks go to the state's btnsysClick and btnregClick. For the work itself
 * the state calls back into RunRestorePointWorker or RunFullBackup, each of which opens a further
 * modal window over ShownOwner.
 */
#include "ui/win32/CreateBackupDialog.h"

#include <algorithm>
#include <utility>

#include "config/LanguageSettings.h"
#include "ui/win32/BackupRestoreDialog.h"
#include "ui/win32/BusyHintDialog.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kCreateBackupClass[] = L"TFrmBackup";
constexpr int kSystemRestoreId = 401;
constexpr int kFullBackupId = 402;

}  // namespace

TWin32CreateBackupDialog::TWin32CreateBackupDialog(TFontCache& fonts, const std::wstring& backupFolder,
                                                   TBackupFolders folders)
    : fFonts(fonts), fFolders(std::move(folders)), fState(*this, backupFolder) {}

void TWin32CreateBackupDialog::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kCreateBackupClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kCreateBackupClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT,
                 CW_USEDEFAULT, CW_USEDEFAULT, 360, 160, owner);
  const HWND window = Handle();
  fFont = fFonts.Get(CurrentLanguageFont(), WindowDpi(window));
  // The keys are the component names the state uses in ComponentText and SetComponentText.
  fControls[L"btnsys"] = CreateButton(window, L"Create system restore point", kSystemRestoreId, fFont);
  fControls[L"btnreg"] = CreateButton(window, L"Create full registry backup", kFullBackupId, fFont);
  // Runs before LayoutControls, so the widths are measured from whatever texts it sets.
  fState.FormCreate();
  LayoutControls();
}

void TWin32CreateBackupDialog::LayoutControls() {
  const TLayout layout(Handle(), fFont);
  const int margin = layout.X(10);
  int width = layout.X(150);
  // Both buttons take the width of the widest caption, and never less than X(150).
  for (const auto& [name, button] : fControls) width = std::max(width, layout.ButtonWidth(WindowText(button)));
  // Taller than a standard button by Y(8).
  const int height = layout.ButtonHeight() + layout.Y(8);
  int y = margin;
  for (const wchar_t* name : {L"btnsys", L"btnreg"}) {
    ::SetWindowPos(fControls[name], nullptr, margin, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    y += height + layout.Y(6);
  }
  // After the loop, y lies one gap past the last button, so that gap is taken off: two buttons
  // give a client height of 2 * height + Y(6) + 2 * margin.
  PlaceOverOwner(width + 2 * margin, y - layout.Y(6) + margin);
}

void TWin32CreateBackupDialog::SetCaption(const std::wstring& caption) { ::SetWindowTextW(Handle(), caption.c_str()); }

std::wstring TWin32CreateBackupDialog::ComponentText(const std::wstring& name) {
  const auto found = fControls.find(name);
  // An unknown name reads as an empty text; SetComponentText ignores one.
  return found == fControls.end() ? std::wstring() : WindowText(found->second);
}

void TWin32CreateBackupDialog::SetComponentText(const std::wstring& name, const std::wstring& text) {
  const auto found = fControls.find(name);
  if (found != fControls.end()) SetWindowTextIfChanged(found->second, text);
}

void TWin32CreateBackupDialog::Hide() { ::ShowWindow(Handle(), SW_HIDE); }

void TWin32CreateBackupDialog::ShowAgain() {
  // Shown only when hidden, so a visible window is left as it is.
  if (!::IsWindowVisible(Handle())) ::ShowWindow(Handle(), SW_SHOW);
}

void TWin32CreateBackupDialog::Close() { EndModal(IDOK); }

void TWin32CreateBackupDialog::ShowInformation(const std::wstring& text) {
  ShowMessageDialog(ShownOwner(), mtInformation, text, mbOK);
}

void TWin32CreateBackupDialog::ShowError(const std::wstring& text) {
  ShowMessageDialog(ShownOwner(), mtError, text, mbOK);
}

bool TWin32CreateBackupDialog::AskConfirmation(const std::wstring& question) {
  return ShowMessageDialog(ShownOwner(), mtConfirmation, question, mbYesNo) == mrYes;
}

void TWin32CreateBackupDialog::SetBusyCursor(bool busy) {
  fBusyCursor = busy;
  ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(busy ? IDC_WAIT : IDC_ARROW)));
}

std::int32_t TWin32CreateBackupDialog::RunRestorePointWorker(TWorkType workType, std::int64_t sequenceNumber,
                                                             const std::wstring& text) {
  // The hint lives only for this call; Run returns the worker's error code.
  TWin32BusyHint hint(fFonts, workType, sequenceNumber, text);
  return hint.Run(ShownOwner());
}

void TWin32CreateBackupDialog::RunFullBackup(const std::wstring& folder, const std::wstring& fileName) {
  // Gets its own copy of the folders and blocks until the backup run is over.
  TWin32BackupRestoreDialog backup(fFonts, fFolders);
  backup.Run(ShownOwner(), folder, fileName, true);
}

LRESULT TWin32CreateBackupDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kSystemRestoreId:
        fState.btnsysClick();
        return 0;
      case kFullBackupId:
        fState.btnregClick();
        return 0;
      // Ends the dialog without asking the state.
      case IDCANCEL:
        EndModal(IDCANCEL);
        return 0;
      // Clicks from any other identifier are ignored.
      default:
        return 0;
    }
  }
  // The wait cursor stays over the client area while the state reports busy.
  if (message == WM_SETCURSOR && fBusyCursor && LOWORD(lParam) == HTCLIENT) {
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    return TRUE;
  }
  return TModalDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
