/*
 * Drives the Win32 window of the registry cleaner page. It builds one child control per non-menu
 * TRegCleanControl, lays out a start panel and a work panel in the same client area, and shows
 * only one of them at a time. Clicks, popup-menu choices, timer ticks and queued engine
 * notifications are forwarded to fState (TFrmRegClean). fState calls back through the view
 * setters, which record texts, colours and visibility flags and then reapply visibility or layout.
 * Engine threads push into fQueue, whose wake callback posts kEngineEvents, so fQueue.Deliver
 * always runs on the window thread.
 */
#include "ui/win32/RegCleanPage.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "config/LanguageSettings.h"
#include "ui/win32/Controls.h"
#include "ui/win32/CustomScanDialog.h"
#include "ui/win32/FileDialogs.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kPageClass[] = L"TFrmRegClean";
// Each control's ID is kFirstControlId plus its enum index, so index 3 gets ID 303; OnCommand
// subtracts the base to get the enum value back.
constexpr int kFirstControlId = 300;
constexpr int kListId = 350;
// Menu item IDs are kFirstMenuId plus the enum index; TrackPopupMenu returns 0 when nothing is
// chosen, and that falls below this base.
constexpr int kFirstMenuId = 400;
// The engine queue has notifications for the page.
constexpr UINT kEngineEvents = WM_APP + 21;
// The same ID is passed when the subclass is installed in the constructor and when it is removed
// in the destructor.
constexpr UINT_PTR kSubclassId = 1;

// Turns an enum value into its slot in fControls and fTexts.
constexpr std::size_t Index(TRegCleanControl control) { return static_cast<std::size_t>(control); }

// Depends on enum order: pmIgnore and every entry after it are popup-menu items, so they get no
// child window and their fControls window stays null.
bool IsMenuEntry(TRegCleanControl control) { return Index(control) >= Index(TRegCleanControl::pmIgnore); }

// Enum entries up to lblCustomHint belong to the start panel, and every later one belongs to the
// work panel.
bool OnStartPanel(TRegCleanControl control) { return Index(control) <= Index(TRegCleanControl::lblCustomHint); }

// These three hints are created as centred static labels; every other non-menu control becomes a
// button.
bool IsLabel(TRegCleanControl control) {
  return control == TRegCleanControl::lblDefaultHint || control == TRegCleanControl::lblFullHint ||
         control == TRegCleanControl::lblCustomHint;
}

// Keeps only the low 24 bits, so 0x1F0000FF becomes 0x000000FF.
COLORREF ToColorRef(TColor color) { return static_cast<COLORREF>(color & 0x00FFFFFFu); }

// Any value outside the four cases falls back to an information dialog.
TMsgDlgType DialogType(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Warning:
      return mtWarning;
    case TMessageKind::Error:
      return mtError;
    case TMessageKind::Information:
      return mtInformation;
    case TMessageKind::Confirmation:
      return mtConfirmation;
  }
  return mtInformation;
}

// Negative sizes are clamped to 0; they occur when the client area is narrower than the margins,
// for example a width of 10 with two margins of 8.
void Place(HWND control, int x, int y, int width, int height) {
  ::SetWindowPos(control, nullptr, x, y, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TWin32RegCleanPage::TWin32RegCleanPage(HWND parent, TFontCache& fonts, TConfig& config, TRegCleanHost host)
    : fFonts(fonts),
      fHost(std::move(host)),
      fParent(parent),
      fQueue([this] {
        if (const HWND window = fWakeWindow.load()) ::PostMessageW(window, kEngineEvents, 0, 0);
      }),
      fState(*this, config, &fQueue) {
  RegisterWindowClass(kPageClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  RECT client{};
  ::GetClientRect(parent, &client);
  // Created at the parent's client size and without WS_VISIBLE, so the page stays hidden until
  // ShowPage.
  CreateWindowOf(kPageClass, L"", WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 0, 0, client.right, client.bottom,
                 parent);
  // From here on the queue callback can post to the page; until now it posted nothing.
  fWakeWindow.store(Handle());
  // Runs before InitSettings, so any view call that InitSettings makes finds the control windows
  // already created.
  CreateControls();
  ::SetWindowSubclass(parent, &TWin32RegCleanPage::ParentSized, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  fState.InitSettings();
  // Laid out after InitSettings, because the captions it sets determine the button widths.
  LayoutControls();
}

TWin32RegCleanPage::~TWin32RegCleanPage() {
  // Cleared first so the queue callback stops posting to a window that is being destroyed.
  fWakeWindow.store(nullptr);
  if (::IsWindow(fParent)) ::RemoveWindowSubclass(fParent, &TWin32RegCleanPage::ParentSized, kSubclassId);
}

// On the parent's WM_SIZE, the page is resized to the new client size carried in lParam, and its
// own WM_SIZE then redoes the layout. Every message still reaches the parent through
// DefSubclassProc.
LRESULT CALLBACK TWin32RegCleanPage::ParentSized(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                 DWORD_PTR data) {
  if (message == WM_SIZE) {
    auto* page = reinterpret_cast<TWin32RegCleanPage*>(data);
    if (page->Handle() != nullptr) Place(page->Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam));
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// Every control starts with an empty caption until fState sets one through SetControlText.
void TWin32RegCleanPage::CreateControls() {
  const HWND window = Handle();
  const TLanguageFont font = CurrentLanguageFont();
  // A font is needed at creation time; ApplyFonts, called at the end, sets the bold and large
  // fonts as well.
  fFont = fFonts.Get(font, WindowDpi(window));
  for (std::size_t i = 0; i < kRegCleanControlCount; ++i) {
    const auto control = static_cast<TRegCleanControl>(i);
    if (IsMenuEntry(control)) continue;
    TControl& entry = fControls[i];
    entry.startPanel = OnStartPanel(control);
    const int id = kFirstControlId + static_cast<int>(i);
    entry.window =
        IsLabel(control) ? CreateLabel(window, L"", id, fFont, SS_CENTER) : CreateButton(window, L"", id, fFont);
  }
  // The text lines send no commands, so they get ID 0.
  fAdviceFirst.window = CreateLabel(window, L"", 0, fFont);
  fAdviceSecond.window = CreateLabel(window, L"", 0, fFont);
  fStatus.window = CreateLabel(window, L"", 0, fFont);
  // Long info text is cut with an ellipsis on a single left-aligned line.
  fInfo.window = CreateLabel(window, L"", 0, fFont, SS_LEFT | SS_ENDELLIPSIS);
  // Created with zero size; LayoutControls gives it its real place.
  fProgress = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, window, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  fList = std::make_unique<TResultsList>(window, kListId, fState);
  ApplyFonts();
}

// Fetches a normal, a bold and a large bold font for the window's current DPI. The three mode
// buttons and the status line use the large font, the second advice line uses bold, and everything
// else uses normal.
void TWin32RegCleanPage::ApplyFonts() {
  const TLanguageFont font = CurrentLanguageFont();
  const int dpi = WindowDpi(Handle());
  fFont = fFonts.Get(font, dpi);
  fBold = fFonts.Get(font, dpi, FW_BOLD);
  fLarge = fFonts.Get(font, dpi, FW_BOLD, 3);
  for (std::size_t i = 0; i < kRegCleanControlCount; ++i) {
    // Popup-menu entries have no window.
    if (fControls[i].window == nullptr) continue;
    const auto control = static_cast<TRegCleanControl>(i);
    const bool modeButton = control == TRegCleanControl::btnDefault || control == TRegCleanControl::btnFull ||
                            control == TRegCleanControl::btnCustomScan;
    SetFont(fControls[i].window, modeButton ? fLarge : fFont);
  }
  SetFont(fAdviceFirst.window, fFont);
  SetFont(fAdviceSecond.window, fBold);
  SetFont(fStatus.window, fLarge);
  SetFont(fInfo.window, fFont);
  fList->SetFonts(fFont, fBold);
}

// Places both panels every time, whichever one is shown, so switching panels never needs a new
// layout.
void TWin32RegCleanPage::LayoutControls() {
  if (Handle() == nullptr) return;
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const TLayout layout(Handle(), fFont);
  const TLayout large(Handle(), fLarge);
  const int margin = layout.X(8);
  const int gap = layout.X(4);
  const int width = client.right - 2 * margin;
  const int line = layout.LineHeight();
  const int buttonHeight = layout.ButtonHeight();

  // Start panel: the advice, then the three modes side by side, each with
  // its hint below.
  int y = margin + layout.Y(8);
  Place(fAdviceFirst.window, margin, y, width, 2 * line);
  y += 2 * line + layout.Y(2);
  Place(fAdviceSecond.window, margin, y, width, 2 * line);
  y += 2 * line + layout.Y(12);
  // Three equal columns with two gaps between them: a width of 600 and a gap of 6 give (600-12)/3
  // = 196, with columns starting at margin, margin+202 and margin+404.
  const int modeWidth = (width - 2 * gap) / 3;
  const int modeHeight = large.LineHeight() + layout.Y(16);
  const TRegCleanControl modes[][2] = {{TRegCleanControl::btnDefault, TRegCleanControl::lblDefaultHint},
                                       {TRegCleanControl::btnFull, TRegCleanControl::lblFullHint},
                                       {TRegCleanControl::btnCustomScan, TRegCleanControl::lblCustomHint}};
  for (int i = 0; i < 3; ++i) {
    const int x = margin + i * (modeWidth + gap);
    Place(Control(modes[i][0]).window, x, y, modeWidth, modeHeight);
    Place(Control(modes[i][1]).window, x, y + modeHeight + layout.Y(3), modeWidth, 2 * line);
  }

  // Work panel: status and info lines, progress, the list, the buttons.
  y = margin;
  // The work panel starts again at the top margin, sharing the area the start panel uses.
  Place(fStatus.window, margin, y, width, large.LineHeight());
  y += large.LineHeight() + layout.Y(2);
  Place(fInfo.window, margin, y, width, line);
  y += line + layout.Y(3);
  const int progressHeight = layout.Y(8);
  Place(fProgress, margin, y, width, progressHeight);
  y += progressHeight + layout.Y(3);
  // The button row sits at the bottom, and the list takes whatever height remains between the
  // progress bar and that row.
  const int buttonsTop = client.bottom - margin - buttonHeight;
  fList->Place(margin, y, width, buttonsTop - layout.Y(4) - y);
  int x = margin;
  // Selection buttons run left to right, each sized to its own caption.
  for (const TRegCleanControl c : {TRegCleanControl::btnall, TRegCleanControl::btnre, TRegCleanControl::btnnone}) {
    const HWND button = Control(c).window;
    const int w = layout.ButtonWidth(WindowText(button));
    Place(button, x, buttonsTop, w, buttonHeight);
    x += w + gap;
  }
  int right = client.right - margin;
  // The scan button and the cancel button share their place.
  const int scanWidth = std::max(layout.ButtonWidth(WindowText(Control(TRegCleanControl::btnScan).window)),
                                 layout.ButtonWidth(WindowText(Control(TRegCleanControl::btncancel).window)));
  right -= scanWidth;
  Place(Control(TRegCleanControl::btnScan).window, right, buttonsTop, scanWidth, buttonHeight);
  Place(Control(TRegCleanControl::btncancel).window, right, buttonsTop, scanWidth, buttonHeight);
  const HWND rescan = Control(TRegCleanControl::btnrescan).window;
  const int rescanWidth = layout.ButtonWidth(WindowText(rescan));
  // Rescan sits one gap to the left of the scan/cancel slot.
  Place(rescan, right - gap - rescanWidth, buttonsTop, rescanWidth, buttonHeight);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

// A control is shown only when fState marked it visible and it belongs to the current panel; its
// enabled state is applied either way. SW_SHOWNA shows windows without activating them.
void TWin32RegCleanPage::ApplyVisibility() {
  for (const TControl& control : fControls) {
    if (control.window == nullptr) continue;
    const bool shown = control.visible && control.startPanel == fStartPanel;
    ::ShowWindow(control.window, shown ? SW_SHOWNA : SW_HIDE);
    ::EnableWindow(control.window, control.enabled ? TRUE : FALSE);
  }
  for (const TLine* text : {&fAdviceFirst, &fAdviceSecond}) {
    ::ShowWindow(text->window, fStartPanel ? SW_SHOWNA : SW_HIDE);
  }
  // Status and info also need their own visible flag in addition to being on the work panel.
  for (const TLine* text : {&fStatus, &fInfo}) {
    ::ShowWindow(text->window, !fStartPanel && text->visible ? SW_SHOWNA : SW_HIDE);
  }
  ::ShowWindow(fProgress, !fStartPanel && fProgressVisible ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(fList->Handle(), fStartPanel ? SW_HIDE : SW_SHOWNA);
}

// Dialogs are owned by the top-level window, which also receives the WM_CLOSE from RequestClose.
HWND TWin32RegCleanPage::Root() const { return ::GetAncestor(fParent, GA_ROOT); }

// --- TMainPage ------------------------------------------------------------

void TWin32RegCleanPage::ShowPage(bool visible) {
  // Fits the page to the parent and lays it out before showing it, so it first appears at the
  // right size.
  if (visible) {
    RECT client{};
    ::GetClientRect(fParent, &client);
    Place(Handle(), 0, 0, client.right, client.bottom);
    LayoutControls();
  }
  ::ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

// Fonts come first, then fState sets the new-language texts, and the layout follows because the
// new captions change the button widths.
void TWin32RegCleanPage::LangChange() {
  ApplyFonts();
  fState.LangChange();
  LayoutControls();
}

void TWin32RegCleanPage::SaveAllChanges() { fState.SaveAllChanges(); }

bool TWin32RegCleanPage::IsBusy() const { return fState.Busy(); }

bool TWin32RegCleanPage::CloseQuery() { return fState.FormCloseQuery(); }

// --- TRegCleanView --------------------------------------------------------

void TWin32RegCleanPage::ShowStartPanel() {
  fStartPanel = true;
  ApplyVisibility();
}

void TWin32RegCleanPage::ShowWorkPanel() {
  fStartPanel = false;
  ApplyVisibility();
}

// The icon is not used. The colour is stored for WM_CTLCOLORSTATIC, and the invalidation repaints
// the line in the new colour even when the text has not changed.
void TWin32RegCleanPage::SetAdvice(const std::wstring& first, const std::wstring& second, TColor color, TStatusIcon) {
  SetWindowTextIfChanged(fAdviceFirst.window, first);
  SetWindowTextIfChanged(fAdviceSecond.window, second);
  fAdviceSecond.color = ToColorRef(color);
  ::InvalidateRect(fAdviceSecond.window, nullptr, TRUE);
}

void TWin32RegCleanPage::SetStatus(const std::wstring& text, TColor color, TStatusIcon) {
  SetWindowTextIfChanged(fStatus.window, text);
  fStatus.color = ToColorRef(color);
  ::InvalidateRect(fStatus.window, nullptr, TRUE);
}

void TWin32RegCleanPage::SetStatusVisible(bool visible) {
  fStatus.visible = visible;
  ApplyVisibility();
}

void TWin32RegCleanPage::SetInfo(const std::wstring& text) { SetWindowTextIfChanged(fInfo.window, text); }

void TWin32RegCleanPage::SetInfoVisible(bool visible) {
  fInfo.visible = visible;
  ApplyVisibility();
}

// The range is 0 to max(maximum, 1) and the position is clamped into it: position 150 with maximum
// 100 gives 100, and maximum 0 with position 5 gives range 0..1 and position 1.
void TWin32RegCleanPage::SetProgress(std::int32_t position, std::int32_t maximum) {
  ::SendMessageW(fProgress, PBM_SETRANGE32, 0, std::max(maximum, 1));
  ::SendMessageW(fProgress, PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, 0, std::max(maximum, 1))), 0);
}

void TWin32RegCleanPage::SetProgressVisible(bool visible) {
  fProgressVisible = visible;
  ApplyVisibility();
}

void TWin32RegCleanPage::SetControlText(TRegCleanControl control, const std::wstring& text) {
  // Stored even for menu entries, which have no window; ShowPopupMenu reads their captions from
  // fTexts.
  fTexts[Index(control)] = text;
  const HWND window = Control(control).window;
  if (window == nullptr || WindowText(window) == text) return;
  ::SetWindowTextW(window, text.c_str());
  // Relaid out only after a real change, because button widths come from captions.
  LayoutControls();
}

void TWin32RegCleanPage::SetControlState(TRegCleanControl control, bool visible, bool enabled) {
  TControl& entry = Control(control);
  // Skips ApplyVisibility when nothing changed.
  if (entry.visible == visible && entry.enabled == enabled) return;
  entry.visible = visible;
  entry.enabled = enabled;
  ApplyVisibility();
}

void TWin32RegCleanPage::SetTimer(TPageTimer timer, bool running) {
  // Timer IDs are the enum value plus 1, so none of them is 0; WM_TIMER subtracts the 1 again.
  // Animation ticks every 100 ms and the other timers every 200 ms.
  const auto id = static_cast<UINT_PTR>(timer) + 1;
  if (running) {
    ::SetTimer(Handle(), id, timer == TPageTimer::Animation ? 100 : 200, nullptr);
  } else {
    ::KillTimer(Handle(), id);
  }
}

void TWin32RegCleanPage::RowsChanged() { fList->Refresh(); }

void TWin32RegCleanPage::SetTreeCheckable(bool checkable) { fList->SetCheckable(checkable); }

void TWin32RegCleanPage::SetBusy(bool busy) {
  if (fHost.setBusy) fHost.setBusy(busy);
}

// Drains every pending message on this thread so the window keeps responding while fState works on
// the window thread.
void TWin32RegCleanPage::ProcessMessages() {
  MSG msg{};
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit request is posted again so the application's main loop still receives it and ends.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

std::optional<std::wstring> TWin32RegCleanPage::AskExportFile(const std::wstring& fileName) {
  std::wstring chosen = AskSaveFileName(Root(), L"*.txt|*.txt", L"txt", fileName);
  // An empty name means the save dialog was cancelled.
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

bool TWin32RegCleanPage::AskYesNo(const std::wstring& question) {
  return ShowMessageDialog(Root(), mtInformation, question, mbYesNo) == mrYes;
}

void TWin32RegCleanPage::ShowMessage(TMessageKind kind, const std::wstring& text) {
  ShowMessageDialog(Root(), DialogType(kind), text, mbOK);
}

// The dialog edits rows in place; the result tells whether the user confirmed.
bool TWin32RegCleanPage::RunCustomScan(std::vector<TEntry>& rows) {
  TWin32CustomScanDialog dialog(fFonts, rows);
  dialog.ShowModal(Root());
  return dialog.Confirmed();
}

// Posted rather than sent, so the close happens after the current handler has returned.
void TWin32RegCleanPage::RequestClose() { ::PostMessageW(Root(), WM_CLOSE, 0, 0); }

// --- messages ---------------------------------------------------------------

void TWin32RegCleanPage::OnCommand(int id, HWND from) {
  // Commands without a source window, and IDs outside the control range, are ignored.
  if (from == nullptr || id < kFirstControlId || id >= kFirstControlId + static_cast<int>(kRegCleanControlCount)) {
    return;
  }
  switch (static_cast<TRegCleanControl>(id - kFirstControlId)) {
    case TRegCleanControl::btnDefault:
      fState.btnDefaultClick();
      break;
    case TRegCleanControl::btnFull:
      fState.btnFullClick();
      break;
    case TRegCleanControl::btnCustomScan:
      fState.btnCustomScanClick();
      break;
    case TRegCleanControl::btnScan:
      fState.btnScanClick();
      break;
    case TRegCleanControl::btncancel:
      fState.btncancelClick();
      break;
    case TRegCleanControl::btnrescan:
      fState.btnrescanClick();
      break;
    case TRegCleanControl::btnall:
      fState.btnallClick();
      break;
    case TRegCleanControl::btnre:
      fState.btnreClick();
      break;
    case TRegCleanControl::btnnone:
      fState.btnnoneClick();
      break;
    default:
      break;
  }
}

// Copies the list's selection into fState first, so vtrcPopupState describes the rows that are
// selected now. Each of the six entries is enabled or greyed from that state and captioned from
// fTexts.
void TWin32RegCleanPage::ShowPopupMenu(LPARAM position) {
  fList->ReadSelection();
  const TPopupState state = fState.vtrcPopupState();
  const std::pair<TRegCleanControl, bool> entries[] = {
      {TRegCleanControl::pmIgnore, state.ignore}, {TRegCleanControl::pmRec, state.recommended},
      {TRegCleanControl::pmAll, state.all},       {TRegCleanControl::pmNone, state.none},
      {TRegCleanControl::pmGo, state.go},         {TRegCleanControl::pmExport, state.exportList}};
  MenuHandle menu(::CreatePopupMenu());
  for (const auto& [control, enabled] : entries) {
    ::AppendMenuW(menu.get(), MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED),
                  static_cast<UINT_PTR>(kFirstMenuId + static_cast<int>(Index(control))),
                  fTexts[Index(control)].c_str());
  }
  // For a mouse request, lParam holds screen coordinates.
  POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  // WM_CONTEXTMENU sends -1 when the menu is opened from the keyboard.
  if (position == -1) {
    // From the keyboard: under the focused row, else at the list's corner.
    RECT row{};
    // LVM_GETITEMRECT reads which part of the item to measure from rect.left.
    row.left = LVIR_LABEL;
    const int focused = ListView_GetNextItem(fList->Handle(), -1, LVNI_FOCUSED);
    if (focused < 0 || !::SendMessageW(fList->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(focused),
                                       reinterpret_cast<LPARAM>(&row))) {
      // Falls back to the list's top-left corner.
      row = RECT{0, 0, 0, 0};
    }
    at = POINT{row.left, row.bottom};
    ::ClientToScreen(fList->Handle(), &at);
  }
  // TPM_RETURNCMD returns the chosen ID instead of sending WM_COMMAND, and returns 0 when the menu
  // is dismissed.
  const int chosen =
      static_cast<int>(::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr));
  if (chosen < kFirstMenuId) return;
  switch (static_cast<TRegCleanControl>(chosen - kFirstMenuId)) {
    case TRegCleanControl::pmIgnore:
      fState.pmIgnoreClick();
      break;
    case TRegCleanControl::pmRec:
      fState.pmRecClick();
      break;
    case TRegCleanControl::pmAll:
      fState.pmAllClick();
      break;
    case TRegCleanControl::pmNone:
      fState.pmNoneClick();
      break;
    case TRegCleanControl::pmGo:
      fState.pmGoClick();
      break;
    case TRegCleanControl::pmExport:
      fState.pmExportClick();
      break;
    default:
      break;
  }
}

LRESULT TWin32RegCleanPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only button clicks are acted on.
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      // The results list handles its own notifications first; the rest go to the base window.
      if (fList && fList->HandleNotify(*reinterpret_cast<NMHDR*>(lParam), result)) return result;
      return TWindow::HandleMessage(message, wParam, lParam);
    }
    case WM_CONTEXTMENU:
      // Only a request for the results list opens the menu.
      if (fList && reinterpret_cast<HWND>(wParam) == fList->Handle()) {
        ShowPopupMenu(lParam);
        return 0;
      }
      return TWindow::HandleMessage(message, wParam, lParam);
    case kReadListSelection:
      fList->ReadSelection();
      return 0;
    case kEngineEvents:
      fQueue.Deliver(fState);
      return 0;
    case WM_TIMER:
      // Undoes the +1 applied to timer IDs in SetTimer.
      switch (static_cast<TPageTimer>(wParam - 1)) {
        case TPageTimer::Animation:
          fState.tmrAnimationTimer();
          break;
        case TPageTimer::Progress:
          // Queued notifications are delivered before fState's tick, so the tick sees the latest
          // engine state even when no wake-up message has arrived.
          fQueue.Deliver(fState);
          fState.tmrProgressTimer();
          break;
        case TPageTimer::Clean:
          fQueue.Deliver(fState);
          fState.tmrCleanTimer();
          break;
      }
      return 0;
    // Arrives when ParentSized resizes the page.
    case WM_SIZE:
      LayoutControls();
      return 0;
    case WM_DPICHANGED_AFTERPARENT:
      // The main window moved to a screen of another resolution: fonts,
      // images and layout follow it.
      ApplyFonts();
      fList->DpiChanged();
      LayoutControls();
      return 0;
    // The status line and second advice line are drawn in their stored colour on the button-face
    // background; the returned brush is a system brush. Other statics get the default handling.
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(lParam);
      const HDC dc = reinterpret_cast<HDC>(wParam);
      for (const TLine* line : {&fStatus, &fAdviceSecond}) {
        if (control == line->window) {
          ::SetTextColor(dc, line->color);
          ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
      }
      return TWindow::HandleMessage(message, wParam, lParam);
    }
    default:
      return TWindow::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace kelvara::ui::win32
