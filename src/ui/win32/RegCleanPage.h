// The Win32 view of the registry cleaner page: a child window of the main
// window's centre panel with the start panel (the three scan modes and the
// last-clean advice) and the work panel (status and info lines, progress
// bar, the results list, the selection buttons and the scan, cancel and
// scan-again buttons). Every button is a real child window whose text is
// its caption. TFrmRegClean decides everything; this view only shows it.
//
// The engines notify the page through a TEngineEventQueue: the worker
// copies each notification and goes on, a posted message (and the
// progress timers) hand the queued ones to the page on the window thread.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/MainPage.h"
#include "shell/uRegistryClean.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ResultsList.h"
#include "ui/win32/Window.h"

namespace kelvara::ui::win32 {

// What the page asks of the main window.
struct TRegCleanHost {
  std::function<void(bool)> setBusy;  // the main window's busy flag
};

class TWin32RegCleanPage final : public TWindow, public TRegCleanView, public TMainPage {
 public:
  // Creates the page's window in `parent` (hidden) and runs its first show.
  TWin32RegCleanPage(HWND parent, TFontCache& fonts, TConfig& config, TRegCleanHost host);
  ~TWin32RegCleanPage() override;

  // TMainPage
  void ShowPage(bool visible) override;
  void LangChange() override;
  void SaveAllChanges() override;
  [[nodiscard]] bool IsBusy() const override;
  bool CloseQuery() override;

  // TRegCleanView
  void ShowStartPanel() override;
  void ShowWorkPanel() override;
  void SetAdvice(const std::wstring& first, const std::wstring& second, TColor color, TStatusIcon icon) override;
  void SetStatus(const std::wstring& text, TColor color, TStatusIcon icon) override;
  void SetStatusVisible(bool visible) override;
  void SetInfo(const std::wstring& text) override;
  void SetInfoVisible(bool visible) override;
  void SetProgress(std::int32_t position, std::int32_t maximum) override;
  void SetProgressVisible(bool visible) override;
  void SetControlText(TRegCleanControl control, const std::wstring& text) override;
  void SetControlState(TRegCleanControl control, bool visible, bool enabled) override;
  void SetTimer(TPageTimer timer, bool running) override;
  void RowsChanged() override;
  void SetTreeCheckable(bool checkable) override;
  void SetBusy(bool busy) override;
  void ProcessMessages() override;
  std::optional<std::wstring> AskExportFile(const std::wstring& fileName) override;
  bool AskYesNo(const std::wstring& question) override;
  void ShowMessage(TMessageKind kind, const std::wstring& text) override;
  bool RunCustomScan(std::vector<TEntry>& rows) override;
  void RequestClose() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // A control of the page and the state TFrmRegClean gave it.
  struct TControl {
    HWND window = nullptr;
    bool startPanel = false;  // shown on the start panel, else on the work panel
    bool visible = true;
    bool enabled = true;
  };
  // A text line whose colour the page chooses.
  struct TLine {
    HWND window = nullptr;
    COLORREF color = 0;
    bool visible = true;
  };

  void CreateControls();
  void ApplyFonts();
  void LayoutControls();
  void ApplyVisibility();
  void OnCommand(int id, HWND from);
  // The results menu at a screen position; -1 from the keyboard.
  void ShowPopupMenu(LPARAM position);
  [[nodiscard]] HWND Root() const;
  TControl& Control(TRegCleanControl control) { return fControls[static_cast<std::size_t>(control)]; }
  static LRESULT CALLBACK ParentSized(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);

  TFontCache& fFonts;
  TRegCleanHost fHost;
  HWND fParent;
  // The window the engine queue wakes; set once the window exists.
  std::atomic<HWND> fWakeWindow{nullptr};
  // Declared before the page state that hands it to the engines.
  TEngineEventQueue fQueue;
  TFrmRegClean fState;
  std::array<TControl, kRegCleanControlCount> fControls{};
  std::array<std::wstring, kRegCleanControlCount> fTexts{};
  TLine fAdviceFirst, fAdviceSecond, fStatus, fInfo;
  HWND fProgress = nullptr;
  bool fProgressVisible = false;
  std::unique_ptr<TResultsList> fList;
  HFONT fFont = nullptr;
  HFONT fBold = nullptr;
  HFONT fLarge = nullptr;
  bool fStartPanel = true;
};

}  // namespace kelvara::ui::win32
