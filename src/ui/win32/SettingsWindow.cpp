/*
 * Builds the modal settings dialog and lets its TFrmSettings state object (fState) drive it.
 * CreateDialogWindow makes four push-like radio buttons as a tab column, a panel to their right
 * and OK/Cancel along the bottom, all scaled from 96-DPI sizes. It then calls FormShow, which
 * fills the captions through SetCaptions. The page views are made only when the state first asks
 * for one, as children of the panel. Button clicks go back to the state through HandleMessage, and
 * the state calls ShowPage and Close in return.
 */
#include "ui/win32/SettingsWindow.h"

#include "config/LangLookup.h"
#include "config/LanguageSettings.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kSettingsClass[] = L"TFrmSettings";
// The tab buttons get ids kFirstTabId to kFirstTabId+3, with index i matching kTabOrder[i].
// HandleMessage maps a click back by subtraction, so this range must stay clear of IDOK, IDCANCEL
// and any other control id.
constexpr int kFirstTabId = 1101;
// The client area, the tab column and the panel, in pixels at 96 DPI.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 380;
constexpr int kTabWidth = 120;
constexpr int kMargin = 12;

// The tabs in the order of their buttons, top to bottom.
constexpr TSettingsTab kTabOrder[] = {TSettingsTab::tsCommon, TSettingsTab::tsAutoRun, TSettingsTab::tsExclusion,
                                      TSettingsTab::tsUsers};

}  // namespace

TWin32SettingsWindow::TWin32SettingsWindow(TFontCache& fonts, TConfig& config, std::wstring desktopFolder,
                                           std::function<void()> checkNow)
    : fFonts(fonts), fState(*this, config, std::move(desktopFolder), std::move(checkNow)) {}

TWin32SettingsWindow::~TWin32SettingsWindow() = default;

// The window is created at the unscaled 96-DPI size. The scaled client size is only passed to
// PlaceOverOwner at the end, after the DPI has been read from the created window.
void TWin32SettingsWindow::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kSettingsClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kSettingsClass, LangLookup(L"Translation", L"FrmKLV.btnsettings.caption", L"Settings"),
                 WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, CW_USEDEFAULT,
                 CW_USEDEFAULT, kClientWidth, kClientHeight, owner);
  const HWND window = Handle();
  // The DPI comes from the window itself, so the window must exist before the fonts and layout can
  // be chosen.
  const int dpi = WindowDpi(window);
  fFont = fFonts.Get(CurrentLanguageFont(), dpi);
  fBoldFont = fFonts.Get(CurrentLanguageFont(), dpi, FW_BOLD);
  const TLayout layout(window, fFont);
  const int margin = layout.Scale(kMargin);
  const int tabHeight = layout.Scale(32);
  // Only the first button carries WS_GROUP, so the four buttons form one group that ends at the
  // WS_GROUP panel. At 96 DPI, button i sits at y = 12 + i*36, which gives 12, 48, 84 and 120.
  for (int i = 0; i < 4; ++i) {
    fTabs[i] =
        CreateControl(window, L"BUTTON", L"", WS_TABSTOP | BS_PUSHLIKE | BS_RADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                      kFirstTabId + i, fFont);
    PlaceControl(fTabs[i], margin, margin + i * (tabHeight + layout.Scale(4)), layout.Scale(kTabWidth), tabHeight);
  }
  // At 96 DPI with a button height h, the buttons' top edge is at 380 - 12 - h.
  const int buttonsTop = layout.Scale(kClientHeight) - margin - layout.ButtonHeight();
  // At 96 DPI the panel starts at x = 2*12 + 120 = 144. Its width is 600 - 144 - 12 = 444.
  const int panelLeft = 2 * margin + layout.Scale(kTabWidth);
  fPanel = CreateControl(window, L"STATIC", L"", WS_GROUP, 0, fFont);
  ::SetWindowLongPtrW(fPanel, GWL_EXSTYLE, ::GetWindowLongPtrW(fPanel, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  PlaceControl(fPanel, panelLeft, margin, layout.Scale(kClientWidth) - panelLeft - margin, buttonsTop - 2 * margin);
  fOk = CreateControl(window, L"BUTTON", L"", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, fFont);
  fCancel = CreateButton(window, L"", IDCANCEL, fFont);
  // FormShow must run before Cancel is measured, because the captions are set through SetCaptions.
  // Measuring earlier would size the buttons for empty text.
  fState.FormShow();
  // Both buttons take Cancel's width. OK sits to its left with a gap of 6 pixels, scaled.
  const int buttonWidth = layout.ButtonWidth(WindowText(fCancel));
  const int right = layout.Scale(kClientWidth) - margin;
  PlaceControl(fCancel, right - buttonWidth, buttonsTop, buttonWidth, layout.ButtonHeight());
  PlaceControl(fOk, right - 2 * buttonWidth - layout.Scale(6), buttonsTop, buttonWidth, layout.ButtonHeight());
  PlaceOverOwner(layout.Scale(kClientWidth), layout.Scale(kClientHeight));
}

void TWin32SettingsWindow::SetCaptions(const std::wstring& general, const std::wstring& autoRun,
                                       const std::wstring& exclusion, const std::wstring& users, const std::wstring& ok,
                                       const std::wstring& cancel) {
  // The tab captions go to the buttons in kTabOrder order.
  SetWindowTextIfChanged(fTabs[0], general);
  SetWindowTextIfChanged(fTabs[1], autoRun);
  SetWindowTextIfChanged(fTabs[2], exclusion);
  SetWindowTextIfChanged(fTabs[3], users);
  SetWindowTextIfChanged(fOk, ok);
  SetWindowTextIfChanged(fCancel, cancel);
}

// Each page is made on its first request, with the panel as its parent. These views therefore need
// CreateDialogWindow to have run first.
TGeneralView& TWin32SettingsWindow::GeneralView() {
  if (!fGeneral) fGeneral = std::make_unique<TWin32GeneralPage>(fPanel, fFont, fState);
  return *fGeneral;
}

TAutorunView& TWin32SettingsWindow::AutorunView() {
  if (!fAutorun) fAutorun = std::make_unique<TWin32AutorunPage>(fPanel, fFont, fBoldFont, fState);
  return *fAutorun;
}

TExclusionView& TWin32SettingsWindow::ExclusionView() {
  if (!fExclusion) fExclusion = std::make_unique<TWin32ExclusionPage>(fPanel, fFont, fFonts, fState);
  return *fExclusion;
}

TUsersView& TWin32SettingsWindow::UsersView() {
  if (!fUsers) fUsers = std::make_unique<TWin32UsersPage>(fPanel, fFont, fState);
  return *fUsers;
}

// Only the pages already made are hidden.
void TWin32SettingsWindow::HidePages() {
  if (fGeneral) fGeneral->SetShown(false);
  if (fAutorun) fAutorun->SetShown(false);
  if (fExclusion) fExclusion->SetShown(false);
  if (fUsers) fUsers->SetShown(false);
}

// A page that has not been made yet is not made here: nothing is shown for it, but its tab button
// is still checked.
void TWin32SettingsWindow::ShowPage(TSettingsTab tab) {
  HidePages();
  switch (tab) {
    case TSettingsTab::tsCommon:
      if (fGeneral) fGeneral->SetShown(true);
      break;
    case TSettingsTab::tsAutoRun:
      if (fAutorun) fAutorun->SetShown(true);
      break;
    case TSettingsTab::tsExclusion:
      if (fExclusion) fExclusion->SetShown(true);
      break;
    case TSettingsTab::tsUsers:
      if (fUsers) fUsers->SetShown(true);
      break;
  }
  // The buttons are BS_RADIOBUTTON rather than the automatic kind, so the check state is set here
  // by hand, one button per tab.
  for (int i = 0; i < 4; ++i) {
    ::SendMessageW(fTabs[i], BM_SETCHECK, kTabOrder[i] == tab ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// The result depends on fClosedByOk, which is true only while btnokClick runs. A Close called from
// within OK handling ends with IDOK; any other Close ends with IDCANCEL.
void TWin32SettingsWindow::Close() { EndModal(fClosedByOk ? IDOK : IDCANCEL); }

LRESULT TWin32SettingsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id >= kFirstTabId && id < kFirstTabId + 4) {
      fState.TabClick(kTabOrder[id - kFirstTabId]);
      return 0;
    }
    if (id == IDOK) {
      // The flag is reset afterwards, so if the OK handling keeps the dialog open, a later close
      // counts as Cancel.
      fClosedByOk = true;
      fState.btnokClick();
      fClosedByOk = false;
      return 0;
    }
    if (id == IDCANCEL) {
      fState.btncancelClick();
      return 0;
    }
  }
  // Other messages, including other command notifications, go to TModalDialog.
  return TModalDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
