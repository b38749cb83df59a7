/*
 * Builds the about window's Win32 controls and serves them to the TFrmAbout state by form name.
 * The state reads and sets texts, hints and the title through the TAboutView calls, and receives
 * clicks on the two address labels through HandleMessage. The order matters: every named control
 * and the tooltip exist before FormCreate fills them, and LayoutControls runs last so that the
 * sizes come from the filled texts. OK and Escape both end the dialog.
 */
#include "ui/win32/AboutDialog.h"

#include <commctrl.h>

#include <algorithm>

#include "config/LanguageSettings.h"
#include "sysutil/ShellActions.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Layout.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kAboutClass[] = L"TFrmAbout";
constexpr int kOkId = IDOK;
// OK uses IDOK, so Enter on the default button reaches the same case as a click.
constexpr int kSupportId = 201;
constexpr int kHomeId = 202;

}  // namespace

TWin32AboutDialog::TWin32AboutDialog(TFontCache& fonts, const TFixedFileInfo& version)
    : fFonts(fonts), fState(*this, version) {}

void TWin32AboutDialog::CreateDialogWindow(HWND owner) {
  RegisterWindowClass(kAboutClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowOf(kAboutClass, L"About Kelvara", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                 WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, CW_USEDEFAULT, CW_USEDEFAULT, 400, 260, owner);
  const HWND window = Handle();
  const TLanguageFont font = CurrentLanguageFont();
  // Both fonts are taken for the window's DPI, so the layout's measurements match what is drawn.
  fFont = fFonts.Get(font, WindowDpi(window));
  fBold = fFonts.Get(font, WindowDpi(window), FW_BOLD, 4);
  fControls[L"lbltitle"] = CreateLabel(window, L"Kelvara", 0, fBold);
  fControls[L"lblversioncaption"] = CreateLabel(window, L"Version:", 0, fFont);
  fControls[L"lblversion"] = CreateLabel(window, L"", 0, fFont);
  fControls[L"lblsupportcaption"] = CreateLabel(window, L"Support:", 0, fFont);
  // SS_NOTIFY makes these labels send STN_CLICKED, which HandleMessage turns into the state's
  // click handlers. SS_NOPREFIX keeps an ampersand in an address from becoming a mnemonic.
  fControls[L"lblsupport"] = CreateControl(window, L"STATIC", L"", SS_NOTIFY | SS_NOPREFIX, kSupportId, fFont);
  fControls[L"lblhomecaption"] = CreateLabel(window, L"Home page:", 0, fFont);
  fControls[L"lblhome"] = CreateControl(window, L"STATIC", L"", SS_NOTIFY | SS_NOPREFIX, kHomeId, fFont);
  fControls[L"btnok"] = CreateControl(window, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, kOkId, fFont);
  // The tooltip belongs to the dialog. If it was not created, SetComponentHint does nothing.
  fTooltip =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  fState.FormCreate();
  LayoutControls();
}

void TWin32AboutDialog::LayoutControls() {
  const TLayout layout(Handle(), fFont);
  const TLayout bold(Handle(), fBold);
  const int margin = layout.X(10);
  const int line = layout.LineHeight() + layout.Y(4);
  // The captions share one column, as wide as the widest caption text.
  int captionWidth = 0;
  for (const wchar_t* name : {L"lblversioncaption", L"lblsupportcaption", L"lblhomecaption"}) {
    captionWidth = std::max(captionWidth, layout.TextWidth(WindowText(fControls[name])));
  }
  // The values share one column, at least layout.X(120) wide and widened to the longest value plus
  // a small margin.
  int valueWidth = layout.X(120);
  for (const wchar_t* name : {L"lblversion", L"lblsupport", L"lblhome"}) {
    valueWidth = std::max(valueWidth, layout.TextWidth(WindowText(fControls[name])) + layout.X(4));
  }
  const auto place = [](HWND control, int x, int y, int w, int h) {
    ::SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  int y = margin;
  // The title spans both columns.
  place(fControls[L"lbltitle"], margin, y, captionWidth + valueWidth, bold.LineHeight());
  y += bold.LineHeight() + layout.Y(8);
  // At a scale of 1, a margin of 10 and captions 60 wide put the values at x = 76.
  const int valueX = margin + captionWidth + layout.X(6);
  for (const auto& [caption, value] :
       {std::pair{L"lblversioncaption", L"lblversion"}, std::pair{L"lblsupportcaption", L"lblsupport"},
        std::pair{L"lblhomecaption", L"lblhome"}}) {
    place(fControls[caption], margin, y, captionWidth, layout.LineHeight());
    place(fControls[value], valueX, y, valueWidth, layout.LineHeight());
    y += line;
  }
  // The client size comes from the placed controls, not from the 400 by 260 used at creation.
  const int clientWidth = valueX + valueWidth + margin;
  const int okWidth = layout.ButtonWidth(WindowText(fControls[L"btnok"]));
  y += layout.Y(4);
  // OK is right-aligned under the value column.
  place(fControls[L"btnok"], clientWidth - margin - okWidth, y, okWidth, layout.ButtonHeight());
  PlaceOverOwner(clientWidth, y + layout.ButtonHeight() + margin);
}

void TWin32AboutDialog::SetTitle(const std::wstring& title) { ::SetWindowTextW(Handle(), title.c_str()); }

std::wstring TWin32AboutDialog::ComponentText(const std::wstring& name) {
  const auto found = fControls.find(name);
  return found == fControls.end() ? std::wstring() : WindowText(found->second);
}

void TWin32AboutDialog::SetComponentText(const std::wstring& name, const std::wstring& text) {
  const auto found = fControls.find(name);
  if (found != fControls.end()) SetWindowTextIfChanged(found->second, text);
}

void TWin32AboutDialog::SetComponentHint(const std::wstring& name, const std::wstring& hint) {
  const auto found = fControls.find(name);
  if (found == fControls.end() || fTooltip == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId the control's handle. TTF_SUBCLASS lets the tooltip watch the mouse
  // over it without relayed messages.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(found->second);
  // The tooltip copies the text when the tool is added, so a local buffer is enough.
  std::wstring text = hint;
  tool.lpszText = text.data();
  ::SendMessageW(fTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TWin32AboutDialog::OpenAddress(const std::wstring& address) { OpenURL(address); }

LRESULT TWin32AboutDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case kOkId:
      // Escape arrives as IDCANCEL.
      case IDCANCEL:
        EndModal(IDOK);
        return 0;
      case kSupportId:
        if (HIWORD(wParam) == STN_CLICKED) fState.lblsupportClick();
        return 0;
      case kHomeId:
        if (HIWORD(wParam) == STN_CLICKED) fState.lblhomeClick();
        return 0;
      default:
        break;
    }
  }
  // Static labels draw transparently over the button-face brush, which matches the class
  // background. Only the two address labels get the link colour.
  if (message == WM_CTLCOLORSTATIC) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    const HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkMode(dc, TRANSPARENT);
    if (control == fControls[L"lblsupport"] || control == fControls[L"lblhome"]) {
      ::SetTextColor(dc, RGB(0, 90, 190));  // a link colour readable on every theme
    }
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
  }
  return TModalDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace kelvara::ui::win32
