/*
 * Runs the Win32 side of the main window. It creates a caption strip, the page buttons and a
 * centre panel that hosts the pages. Decisions go to the TFrmKLV state object, and that object
 * calls back through the view methods here for texts, hints, visibility, placement, timers, menus
 * and dialogs. Open must run first: it creates the window and controls, attaches the helper
 * objects that register their own commands, registers the page factories, then calls FormCreate
 * and FormShow around showing the window. Controls are found by name in fControls, fHidden decides
 * which ones take space in LayoutControls, and WM_COMMAND ids are sent on to the state or a
 * helper.
 */
#include "ui/win32/MainWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <ctime>

#include "platform/Platform.h"
#include "shell/ProgramStart.h"
#include "shell/WindowPlacement.h"
#include "sysutil/ShellActions.h"
#include "ui/win32/AboutDialog.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"
#include "ui/win32/MessageDialog.h"
#include "ui/win32/OptimizerPage.h"
#include "ui/win32/RegCleanPage.h"
#include "ui/win32/SelectColorDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr int kLogoId = 101;
constexpr int kSettingsId = 102;
constexpr int kMenuId = 103;
constexpr int kMessagesId = 104;
constexpr int kNewsId = 105;
// Each page button's id is kFirstPageId plus its index, and OnCommand maps it back by subtraction.
constexpr int kFirstPageId = 110;
constexpr int kTitleId = 120;
constexpr int kHelpCommand = 900;
// Menu ids are handed out from here upward, in the order entries are appended, above the control
// and help ids defined in this file.
constexpr int kFirstMenuCommand = 1000;

const wchar_t* const kPageButtonNames[kPageCount] = {L"btnregclean", L"btnadv", L"btnsilm"};
constexpr wchar_t kCenterClass[] = L"TKelvaraCenterPanel";

// Only the low 24 bits are kept, the red, green and blue bytes a COLORREF uses.
COLORREF ToColorRef(TColor color) { return static_cast<COLORREF>(color & 0x00FFFFFFu); }

// Light text on a dark skin, dark text on a light custom colour.
COLORREF TextColorOn(TColor color) {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  // Weighted brightness on a 0 to 255 scale. Pure blue gives 255 * 114 / 1000 = 29, below 140, so
  // the text is white.
  return (r * 299 + g * 587 + b * 114) / 1000 < 140 ? RGB(255, 255, 255) : RGB(32, 32, 32);
}

// Callback for EnumDisplayMonitors: data is the vector of work areas, and returning TRUE keeps the
// enumeration going over every monitor.
BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<TRect>*>(data)->push_back(
        {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
  }
  return TRUE;
}

}  // namespace

// The state object gets this window as its view, so its calls come back to the methods below.
TWin32MainWindow::TWin32MainWindow(TFontCache& fonts, TEngineControl& engines, const TMainFolders& folders)
    : fFonts(fonts), fEngines(engines), fFolders(folders), fState(std::make_unique<TFrmKLV>(*this, folders, engines)) {}

TWin32MainWindow::~TWin32MainWindow() = default;

void TWin32MainWindow::Open(const std::vector<std::wstring>& arguments) {
  const HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  // The main class has no background brush; WM_ERASEBKGND paints the skin colour instead.
  RegisterWindowClass(kMainWindowClass, icon, nullptr, CS_HREDRAW | CS_VREDRAW);
  WNDCLASSEXW center{};
  center.cbSize = sizeof(center);
  // The centre panel only hosts page controls, so the default procedure and the button-face brush
  // are all it needs.
  center.lpfnWndProc = ::DefWindowProcW;
  center.hInstance = ::GetModuleHandleW(nullptr);
  center.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  center.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  center.lpszClassName = kCenterClass;
  ::RegisterClassExW(&center);
  CreateWindowOf(kMainWindowClass, kMainWindowTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_APPWINDOW,
                 CW_USEDEFAULT, CW_USEDEFAULT, 900, 620, nullptr);
  // The helpers below take Handle() and fNormalFont, so they are made only after the window and
  // its controls exist.
  CreateControls();
  fOnline = std::make_unique<TMainWindowOnline>(Handle(), *fState, *this);
  fOnline->RegisterCommands();
  fBackups = std::make_unique<TMainWindowBackups>(Handle(), *fState, fFonts,
                                                  TBackupFolders{fFolders.programFolder, fFolders.appDataFolder});
  fBackups->RegisterCommands();
  fSettings = std::make_unique<TMainWindowSettings>(Handle(), *fState, fFonts);
  fSettings->RegisterCommands();
  fPortable = std::make_unique<TMainWindowPortable>(Handle(), *fState);
  fPortable->RegisterCommands();
  fSchedule = std::make_unique<TMainWindowSchedule>(Handle(), fFonts, fNormalFont,
                                                    fFonts.Get(fFont, WindowDpi(Handle()), FW_BOLD),
                                                    platform::HostFiles().ProgramFile());
  // The factories are called by the state with the config. The registry cleaner page reports busy
  // changes back to fState.
  fState->RegisterPage(kRegistryCleanerPage, [this](TConfig& config) {
    return std::make_unique<TWin32RegCleanPage>(fCenter, fFonts, config,
                                                TRegCleanHost{[this](bool busy) { fState->SetBusy(busy); }});
  });
  fState->RegisterPage(
      kTuneUpPage, [this](TConfig& config) { return std::make_unique<TWin32OptimizerPage>(fCenter, fFonts, config); });
  // F1 arrives as WM_COMMAND with kHelpCommand and a notification code of 1.
  ACCEL keys[] = {{FVIRTKEY, VK_F1, kHelpCommand}};
  fAccelerators.reset(::CreateAcceleratorTableW(keys, 1));
  // fShowMaximized, set by ApplyPlacement, is read only after FormCreate, so a placement applied
  // during it decides how the window first shows.
  fState->FormCreate(arguments);
  ::ShowWindow(Handle(), fShowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  ::UpdateWindow(Handle());
  // FormShow runs once the window is visible and painted.
  fState->FormShow();
  fSchedule->Refresh();
}

void TWin32MainWindow::CreateControls() {
  const HWND window = Handle();
  // The default language font is used until SetWindowFont supplies another.
  fFont = TLanguageFont{};
  fNormalFont = fFonts.Get(fFont, WindowDpi(window));
  fTitleFont = fFonts.Get(fFont, WindowDpi(window), FW_BOLD, 4);
  // SS_NOTIFY makes the logo send STN_CLICKED through WM_COMMAND, like a button.
  fControls[L"imglogo"] = CreateControl(window, L"STATIC", L"Kelvara", SS_NOTIFY | SS_NOPREFIX, kLogoId, fTitleFont);
  fControls[L"lbltitle"] = CreateLabel(window, kMainWindowTitle, kTitleId, fTitleFont);
  fControls[L"btnsettings"] = CreateButton(window, L"Settings", kSettingsId, fNormalFont);
  fControls[L"btnmenu"] = CreateButton(window, L"Menu", kMenuId, fNormalFont);
  fControls[L"btnmessage"] = CreateButton(window, L"Messages", kMessagesId, fNormalFont);
  fControls[L"btnnews"] = CreateButton(window, L"News", kNewsId, fNormalFont);
  for (int i = 0; i < kPageCount; ++i) {
    // Push-like auto radio buttons with WS_GROUP on the first, so they form one group in which a
    // click checks one and unchecks the others.
    fControls[kPageButtonNames[i]] = CreateControl(
        window, L"BUTTON", kPageButtonNames[i], WS_TABSTOP | BS_AUTORADIOBUTTON | BS_PUSHLIKE | (i == 0 ? WS_GROUP : 0),
        kFirstPageId + i, fNormalFont);
  }
  // WS_EX_CONTROLPARENT lets tabbing move into the page's controls. The panel has no size until
  // LayoutControls places it.
  fCenter = ::CreateWindowExW(WS_EX_CONTROLPARENT, kCenterClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0,
                              0, window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  fTooltip =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

HWND TWin32MainWindow::Control(const std::wstring& name) const {
  const auto found = fControls.find(name);
  // An unknown name gives nullptr.
  return found == fControls.end() ? nullptr : found->second;
}

void TWin32MainWindow::ApplyFonts() {
  // Run again on a DPI change; the cache returns the existing fonts when nothing has changed.
  const int dpi = WindowDpi(Handle());
  fNormalFont = fFonts.Get(fFont, dpi);
  fTitleFont = fFonts.Get(fFont, dpi, FW_BOLD, 4);
  for (const auto& [name, control] : fControls) {
    // The logo and the title use the bold font 4 points larger; every other control uses the
    // normal font.
    SetFont(control, name == L"imglogo" || name == L"lbltitle" ? fTitleFont : fNormalFont);
  }
  LayoutControls();
}

void TWin32MainWindow::LayoutControls() {
  if (Handle() == nullptr) return;
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const TLayout layout(Handle(), fNormalFont);
  const TLayout titleLayout(Handle(), fTitleFont);
  const int border = layout.Scale(3);
  const int gap = layout.X(4);
  const int buttonHeight = layout.ButtonHeight();
  // The strip is as tall as the taller of a title line and a button, plus 6 vertical units.
  fCaptionHeight = std::max(titleLayout.LineHeight(), buttonHeight) + layout.Y(6);
  const int captionTop = border;
  const auto place = [](HWND control, int x, int y, int w, int h) {
    ::SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // Caption strip: logo and title on the left, caption buttons on the right.
  const int titleHeight = titleLayout.LineHeight();
  int x = border + gap;
  const int logoWidth = titleLayout.TextWidth(L"Kelvara") + gap;
  place(Control(L"imglogo"), x, captionTop + (fCaptionHeight - titleHeight) / 2, logoWidth, titleHeight);
  x += logoWidth + gap;
  const int titleWidth = titleLayout.TextWidth(WindowText(Control(L"lbltitle"))) + gap;
  place(Control(L"lbltitle"), x, captionTop + (fCaptionHeight - titleLayout.LineHeight()) / 2, titleWidth,
        titleLayout.LineHeight());
  // Caption buttons are placed from the right edge leftward, so btnmenu ends up rightmost,
  // followed by settings, messages and news.
  int right = client.right - border - gap;
  for (const wchar_t* name : {L"btnmenu", L"btnsettings", L"btnmessage", L"btnnews"}) {
    const HWND button = Control(name);
    // Looking a name up with [] adds it as visible when it has never been hidden.
    if (fHidden[name]) continue;
    const int w = layout.ButtonWidth(WindowText(button));
    right -= w;
    place(button, right, captionTop + (fCaptionHeight - buttonHeight) / 2, w, buttonHeight);
    right -= gap;
  }
  // The page-button band below the caption strip.
  const int bandTop = captionTop + fCaptionHeight;
  const int pageHeight = buttonHeight + layout.Y(6);
  bool anyPage = false;
  x = border + gap;
  for (const wchar_t* name : kPageButtonNames) {
    if (fHidden[name]) continue;
    anyPage = true;
    const HWND button = Control(name);
    // Page buttons get 16 more horizontal units than a plain button with the same caption.
    const int w = layout.ButtonWidth(WindowText(button)) + layout.X(16);
    place(button, x, bandTop + layout.Y(3), w, pageHeight);
    x += w + gap;
  }
  // The schedule helper is placed against the right end of the page band.
  if (fSchedule) fSchedule->Place(client.right - border - gap, bandTop + layout.Y(3), pageHeight);
  // With every page button hidden, the band shrinks to 3 vertical units.
  const int bandHeight = anyPage ? pageHeight + layout.Y(6) : layout.Y(3);
  const int centerTop = bandTop + bandHeight;
  // The max with 0 keeps the panel size from going negative when the client area is smaller than
  // the strips and borders.
  place(fCenter, border, centerTop, std::max(0L, client.right - 2 * border),
        std::max(0L, client.bottom - centerTop - border));
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TWin32MainWindow::SetTitle(const std::wstring& title) {
  ::SetWindowTextW(Handle(), title.c_str());
  // The window caption and the title label show the same text.
  SetWindowTextIfChanged(Control(L"lbltitle"), title);
}

void TWin32MainWindow::SetWindowFont(const TLanguageFont& font) {
  fFont = font;
  ApplyFonts();
}

std::wstring TWin32MainWindow::ComponentText(const std::wstring& name) {
  const HWND control = Control(name);
  return control == nullptr ? std::wstring() : WindowText(control);
}

void TWin32MainWindow::SetComponentText(const std::wstring& name, const std::wstring& text) {
  if (const HWND control = Control(name)) SetWindowTextIfChanged(control, text);
  // A new caption changes the button's width, so the strip is laid out again.
  LayoutControls();
}

void TWin32MainWindow::SetComponentHint(const std::wstring& name, const std::wstring& hint) {
  const HWND control = Control(name);
  if (control == nullptr || fTooltip == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId the control's handle. TTF_SUBCLASS lets the tooltip watch the control's
  // mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  // A copy is made because lpszText takes a non-const pointer.
  std::wstring text = hint;
  tool.lpszText = text.data();
  // The first hint for a control adds a tool and later ones only change its text; fHintedControls
  // records which controls already have one.
  const bool added = fHintedControls.insert(control).second;
  ::SendMessageW(fTooltip, added ? TTM_ADDTOOLW : TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TWin32MainWindow::SetComponentVisible(const std::wstring& name, bool visible) {
  // The hidden flag is recorded even for a name with no control, and LayoutControls reads it.
  fHidden[name] = !visible;
  if (const HWND control = Control(name)) ::ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
  LayoutControls();
}

// Checks the button at index page and unchecks the others; a page outside the range unchecks all
// of them.
void TWin32MainWindow::SelectPageButton(int page) {
  for (int i = 0; i < kPageCount; ++i) {
    ::SendMessageW(Control(kPageButtonNames[i]), BM_SETCHECK, i == page ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void TWin32MainWindow::ApplySkinColor(TColor color) {
  fSkinColor = color;
  // The new brush replaces the old one in the handle, and the redraw repaints the frame and every
  // child with it.
  fSkinBrush.reset(::CreateSolidBrush(ToColorRef(color)));
  ::InvalidateRect(Handle(), nullptr, TRUE);
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TWin32MainWindow::ApplyPlacement(const TWindowState& placement) {
  // The saved size is raised to the minimum window size.
  const int width = std::max(placement.Width, kMinWindowWidth);
  const int height = std::max(placement.Height, kMinWindowHeight);
  fShowMaximized = placement.Maximized;
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The default is centred on the primary work area: a 1920 by 1040 area with a 900 by 620 window
  // gives a left of 510 and a top of 210.
  TRect rect{work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2, 0, 0};
  // A saved position is used only when the window was not maximized.
  if (placement.HasPosition && !placement.Maximized) rect = {placement.Left, placement.Top, 0, 0};
  rect.Right = rect.Left + width;
  rect.Bottom = rect.Top + height;
  std::vector<TRect> areas;
  ::EnumDisplayMonitors(nullptr, nullptr, &CollectWorkArea, reinterpret_cast<LPARAM>(&areas));
  // KeepOnScreen gets the work area of every monitor.
  rect = KeepOnScreen(rect, areas);
  ::SetWindowPos(Handle(), nullptr, rect.Left, rect.Top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

TWindowState TWin32MainWindow::CurrentPlacement() {
  TWindowState state;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  // If the placement cannot be read, a default state is returned with HasPosition unset.
  if (!::GetWindowPlacement(Handle(), &placement)) return state;
  state.Maximized = placement.showCmd == SW_SHOWMAXIMIZED;
  state.HasPosition = true;
  RECT rect{};
  // The restored rectangle in screen coordinates, as the next start places it.
  if (::IsZoomed(Handle()) || ::IsIconic(Handle()) || !::GetWindowRect(Handle(), &rect)) {
    rect = placement.rcNormalPosition;
  }
  state.Left = rect.left;
  state.Top = rect.top;
  state.Width = rect.right - rect.left;
  state.Height = rect.bottom - rect.top;
  return state;
}

// The timer id comes back as wParam of WM_TIMER and goes to fState->TimerFired.
void TWin32MainWindow::StartTimer(int timer, int milliseconds) {
  ::SetTimer(Handle(), static_cast<UINT_PTR>(timer), static_cast<UINT>(milliseconds), nullptr);
}

void TWin32MainWindow::StopTimer(int timer) { ::KillTimer(Handle(), static_cast<UINT_PTR>(timer)); }

TModalResult TWin32MainWindow::ShowMessage(TMsgDlgType type, const std::wstring& text, TMsgDlgButtons buttons) {
  return ShowMessageDialog(Handle(), type, text, buttons);
}

void TWin32MainWindow::AppendMenuEntries(HMENU menu, const std::vector<TMenuEntry>& entries) {
  // Starting as true drops separators at the top, and runs of separators collapse into one.
  bool lastWasSeparator = true;  // no separator at the top
  for (const auto& entry : entries) {
    if (!entry.Visible || !entry.Available) continue;
    if (entry.Separator) {
      if (!lastWasSeparator) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      lastWasSeparator = true;
      continue;
    }
    // Hidden or unavailable entries were skipped above; disabled ones still show, greyed.
    UINT flags = MF_STRING | (entry.Enabled ? MF_ENABLED : MF_GRAYED) | (entry.Checked ? MF_CHECKED : MF_UNCHECKED);
    std::wstring caption = entry.Caption;
    // The tab puts F1 in the menu's shortcut column.
    if (entry.Name == L"pmHelp") caption += L"\tF1";
    if (!entry.Items.empty()) {
      // The submenu is released into the parent menu, which destroys it together with itself.
      MenuHandle sub(::CreatePopupMenu());
      AppendMenuEntries(sub.get(), entry.Items);
      ::AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.release()), caption.c_str());
    } else {
      // Ids follow the map's size, so entries in submenus share one numbering. PopupMenu clears
      // the map, so ids restart at kFirstMenuCommand for each popup.
      const int id = kFirstMenuCommand + static_cast<int>(fMenuCommands.size());
      fMenuCommands[id] = entry.Name;
      ::AppendMenuW(menu, flags, static_cast<UINT_PTR>(id), caption.c_str());
      // Checking a range made of the item alone shows a radio bullet instead of a check mark.
      if (entry.RadioItem && entry.Checked) {
        ::CheckMenuRadioItem(menu, static_cast<UINT>(id), static_cast<UINT>(id), static_cast<UINT>(id), MF_BYCOMMAND);
      }
    }
    lastWasSeparator = false;
  }
  // A separator left at the end is removed.
  const int count = ::GetMenuItemCount(menu);
  if (count > 0 && lastWasSeparator) ::DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
}

void TWin32MainWindow::PopupMenu(const std::vector<TMenuEntry>& menu) {
  fMenuCommands.clear();
  MenuHandle popup(::CreatePopupMenu());
  AppendMenuEntries(popup.get(), menu);
  RECT button{};
  ::GetWindowRect(Control(L"btnmenu"), &button);
  // Under the menu button, right-aligned with it, so it stays on the window.
  const int chosen = static_cast<int>(::TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_TOPALIGN,
                                                       button.right, button.bottom, 0, Handle(), nullptr));
  const auto found = fMenuCommands.find(chosen);
  if (found != fMenuCommands.end()) fState->MenuClick(found->second);
}

void TWin32MainWindow::OpenAddress(const std::wstring& address) { OpenURL(address); }

void TWin32MainWindow::ShowAbout(const TFixedFileInfo& version) {
  TWin32AboutDialog dialog(fFonts, version);
  dialog.ShowModal(Handle());
}

void TWin32MainWindow::ShowSelectColor() {
  TWin32SelectColorDialog dialog(fFonts, [this](TColor color) { fState->SetCustomColor(color); });
  dialog.ShowModal(Handle());
}

void TWin32MainWindow::WaitForEngines() {
  // PeekMessage hands the workers' sent messages to their windows while
  // this thread waits; nothing else is dispatched meanwhile.
  while (fEngines.IsScanning() || fEngines.IsCleaning()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_SENDMESSAGE);
    MSG msg{};
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

// Passing -1 for both sizes asks the system to trim the process's working set.
void TWin32MainWindow::TrimWorkingSet() {
  ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// Ids that match none of these branches are ignored.
void TWin32MainWindow::OnCommand(int id) {
  if (id == kLogoId) {
    fState->imglogoClick();
  } else if (id == kSettingsId) {
    fState->btnsettingsClick();
  } else if (id == kMenuId) {
    fState->btnmenuClick();
  } else if (id == kMessagesId) {
    fOnline->MessagesButtonClick();
  } else if (id == kNewsId) {
    fOnline->NewsButtonClick();
  } else if (id >= kFirstPageId && id < kFirstPageId + kPageCount) {
    fState->ShowPage(id - kFirstPageId);
  } else if (id == kHelpCommand) {
    fState->HelpKey();
  } else if (id == TMainWindowSchedule::kSwitchId) {
    fSchedule->SwitchClicked();
  }
}

LRESULT TWin32MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // BN_CLICKED and STN_CLICKED are both 0; 1 is an accelerator key.
      if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 1) OnCommand(LOWORD(wParam));
      return 0;
    case WM_SIZE:
      LayoutControls();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // Enforces the minimum size while the user drags the window's edges.
      info->ptMinTrackSize.x = kMinWindowWidth;
      info->ptMinTrackSize.y = kMinWindowHeight;
      return 0;
    }
    // Returning 1 marks the background as erased. The skin brush is used once ApplySkinColor has
    // set one, and the button face before that.
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(Handle(), &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client,
                 fSkinBrush ? fSkinBrush.get() : reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
      return 1;
    }
    // Static controls draw their text in a colour that contrasts with the skin, on the skin's
    // background.
    case WM_CTLCOLORSTATIC: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, TextColorOn(fSkinColor));
      ::SetBkColor(dc, ToColorRef(fSkinColor));
      return reinterpret_cast<LRESULT>(fSkinBrush.get());
    }
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(fSkinBrush.get());
    case WM_WINDOWPOSCHANGING: {
      // Programmatic resizes keep the minimum size as well as dragging does.
      auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
      // Minimized and maximized windows keep the size the system chose.
      if (!(position->flags & SWP_NOSIZE) && !::IsIconic(Handle()) && !::IsZoomed(Handle())) {
        position->cx = std::max(position->cx, kMinWindowWidth);
        position->cy = std::max(position->cy, kMinWindowHeight);
      }
      return TWindow::HandleMessage(message, wParam, lParam);
    }
    case WM_TIMER:
      fState->TimerFired(static_cast<int>(wParam));
      return 0;
    case WM_DPICHANGED: {
      // lParam holds the rectangle the system proposes for the new DPI; the fonts and layout are
      // then rebuilt for it.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyFonts();
      return 0;
    }
    case WM_CLOSE:
      // FormCloseQuery can refuse the close, and the window then stays open.
      if (fState->FormCloseQuery()) {
        fOnline->Close();
        // FormClose gets the current time in seconds since the Unix epoch. Its result is the exit
        // code that WM_DESTROY posts with the quit message.
        fExitCode = fState->FormClose(static_cast<std::int64_t>(std::time(nullptr)));
        ::DestroyWindow(Handle());
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(fExitCode);
      return 0;
    default: {
      LRESULT result = 0;
      // Other messages go to fOnline first. Before Open creates it, they go straight to the base
      // window.
      if (fOnline && fOnline->HandleMessage(message, lParam, result)) return result;
      return TWindow::HandleMessage(message, wParam, lParam);
    }
  }
}

}  // namespace kelvara::ui::win32
