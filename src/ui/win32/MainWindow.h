// The Win32 view of the main window TFrmKLV: a top-level window of class
// "TFrmKLV" with the system frame, the skin-coloured caption strip (logo,
// title, caption buttons), the page-button band and border, and the centre
// panel that holds the pages. Every button is a real child window. The
// caption strip also holds the messages and news buttons of the online
// services (TMainWindowOnline); the menu opens the backup windows
// (TMainWindowBackups).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/uMain.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/MainWindowBackup.h"
#include "ui/win32/MainWindowOnline.h"
#include "ui/win32/MainWindowPortable.h"
#include "ui/win32/MainWindowSchedule.h"
#include "ui/win32/MainWindowSettings.h"
#include "ui/win32/UiHandles.h"
#include "ui/win32/Window.h"

namespace kelvara::ui::win32 {

class TWin32MainWindow final : public TWindow, public TMainView {
 public:
  TWin32MainWindow(TFontCache& fonts, TEngineControl& engines, const TMainFolders& folders);
  ~TWin32MainWindow() override;

  // Creates the window hidden, runs the state's creation, shows the window
  // and runs the first show.
  void Open(const std::vector<std::wstring>& arguments);
  // The exit code the window ended with.
  [[nodiscard]] int ExitCode() const { return fExitCode; }
  // The parent of the pages' windows.
  [[nodiscard]] HWND PageParent() const { return fCenter; }
  // The menu and F1 keys of the message loop.
  [[nodiscard]] HACCEL Accelerators() const { return fAccelerators.get(); }
  TFrmKLV& State() { return *fState; }

  // TMainView
  void SetTitle(const std::wstring& title) override;
  void SetWindowFont(const TLanguageFont& font) override;
  std::wstring ComponentText(const std::wstring& name) override;
  void SetComponentText(const std::wstring& name, const std::wstring& text) override;
  void SetComponentHint(const std::wstring& name, const std::wstring& hint) override;
  void SetComponentVisible(const std::wstring& name, bool visible) override;
  void SelectPageButton(int page) override;
  void ApplySkinColor(TColor color) override;
  void ApplyPlacement(const TWindowState& placement) override;
  TWindowState CurrentPlacement() override;
  void StartTimer(int timer, int milliseconds) override;
  void StopTimer(int timer) override;
  TModalResult ShowMessage(TMsgDlgType type, const std::wstring& text, TMsgDlgButtons buttons) override;
  void PopupMenu(const std::vector<TMenuEntry>& menu) override;
  void OpenAddress(const std::wstring& address) override;
  void ShowAbout(const TFixedFileInfo& version) override;
  void ShowSelectColor() override;
  void WaitForEngines() override;
  void TrimWorkingSet() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateControls();
  void ApplyFonts();
  void LayoutControls();
  void OnCommand(int id);
  void AppendMenuEntries(HMENU menu, const std::vector<TMenuEntry>& entries);
  HWND Control(const std::wstring& name) const;

  TFontCache& fFonts;
  TEngineControl& fEngines;
  TMainFolders fFolders;
  std::unique_ptr<TFrmKLV> fState;
  // The update check and the news; declared after the state it refers to,
  // so it goes first.
  std::unique_ptr<TMainWindowOnline> fOnline;
  std::unique_ptr<TMainWindowBackups> fBackups;
  std::unique_ptr<TMainWindowSchedule> fSchedule;
  std::unique_ptr<TMainWindowSettings> fSettings;
  std::unique_ptr<TMainWindowPortable> fPortable;
  TLanguageFont fFont;
  HFONT fNormalFont = nullptr;
  HFONT fTitleFont = nullptr;
  std::map<std::wstring, HWND> fControls;
  std::map<std::wstring, bool> fHidden;
  HWND fCenter = nullptr;
  HWND fTooltip = nullptr;
  std::set<HWND> fHintedControls;
  BrushHandle fSkinBrush;
  TColor fSkinColor = kSkinColorDefault;
  AcceleratorHandle fAccelerators;
  std::map<int, std::wstring> fMenuCommands;
  bool fShowMaximized = false;
  int fExitCode = 0;
  int fCaptionHeight = 0;
};

}  // namespace kelvara::ui::win32
