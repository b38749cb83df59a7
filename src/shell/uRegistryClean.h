// The registry cleaner page: the start panel with the three scan modes and
// the last-clean advice, the work panel with the progress by category, the
// results tree with its selection, ignore, registry-editor and export
// commands, and the clean with its backup and result texts.
//
// TFrmRegClean holds the page's state and handlers and is the owner the
// engines notify; it shows everything through TRegCleanView (the Win32
// page, or a recording fake in the tests). The results are a model of their
// own (TRegCleanResults) that the view reads row by row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "config/ColorText.h"
#include "config/uConfig.h"
#include "scanner/uDefines.h"
#include "shell/EngineEvents.h"
#include "shell/RegCleanResults.h"
#include "shell/StatusDisplay.h"

namespace kelvara {

// What the status texts last showed, so a language change can rebuild them.
enum THintType : int { thDefault = 0, thScan, thClean, thNone };

struct TScanCount {
  int SafeItems = 0;
  int UnSafeItems = 0;
  int TotalItems = 0;
};

// The page's controls that carry a text or a state.
enum class TRegCleanControl {
  btnDefault,
  lblDefaultHint,
  btnFull,
  lblFullHint,
  btnCustomScan,
  lblCustomHint,
  btnScan,
  btncancel,
  btnrescan,
  btnall,
  btnre,
  btnnone,
  pmIgnore,
  pmRec,
  pmAll,
  pmNone,
  pmGo,
  pmExport,
};
inline constexpr std::size_t kRegCleanControlCount = 18;

enum class TPageTimer { Animation, Progress, Clean };

// Icons of the results tree: a category's own icon is its `image`
// (ordinal + 1); findings show these.
inline constexpr int kImageSafeFinding = 21;
inline constexpr int kImageUnsafeFinding = 22;
// Status icons of a category row: the animation frames 1 to 15, the
// cancelled mark 16, and the finished-clean icon.
inline constexpr int kStatusCancelled = 16;
inline constexpr int kStatusClean = 17;

// One row of the results as a view draws it.
struct TRowView {
  int level = 0;
  std::wstring text;       // caption without count; finding text; reason
  std::wstring countText;  // level 0 with results: " (" + count text + ")"
  TColor countColor = 0;   // orange with findings, green without
  std::wstring summary;    // level 0 when selected, drawn grey after the caption
  int image = -1;          // icon; -1 none
  int statusImage = -1;    // level 0: 1..16, kStatusClean, or -1
  TCheckState check = TCheckState::None;
  bool expandable = false;
  bool expanded = false;
  bool selected = false;
  bool bold = false;
  TColor textColor = 0;  // level 2: green for a safe finding, orange for an unsafe one
  std::wstring hint;     // the row's text broken into lines of 100 characters
};

// Which popup-menu entries are enabled when the menu opens.
struct TPopupState {
  bool ignore = false;
  bool recommended = false;
  bool all = false;
  bool none = false;
  bool go = false;
  bool exportList = false;
};

enum class TMessageKind { Warning, Error, Information, Confirmation };

class TRegCleanView {
 public:
  virtual ~TRegCleanView() = default;
  virtual void ShowStartPanel() = 0;
  virtual void ShowWorkPanel() = 0;
  // The two lines of the start panel.
  virtual void SetAdvice(const std::wstring& first, const std::wstring& second, TColor color, TStatusIcon icon) = 0;
  virtual void SetStatus(const std::wstring& text, TColor color, TStatusIcon icon) = 0;
  virtual void SetStatusVisible(bool visible) = 0;
  virtual void SetInfo(const std::wstring& text) = 0;
  virtual void SetInfoVisible(bool visible) = 0;
  virtual void SetProgress(std::int32_t position, std::int32_t maximum) = 0;
  virtual void SetProgressVisible(bool visible) = 0;
  virtual void SetControlText(TRegCleanControl control, const std::wstring& text) = 0;
  virtual void SetControlState(TRegCleanControl control, bool visible, bool enabled) = 0;
  virtual void SetTimer(TPageTimer timer, bool running) = 0;
  // The rows changed: re-read RowCount() and the rows shown.
  virtual void RowsChanged() = 0;
  // Whether clicks on check boxes in the tree change them.
  virtual void SetTreeCheckable(bool checkable) = 0;
  // The main window's busy flag.
  virtual void SetBusy(bool busy) = 0;
  // Lets the window handle pending messages (unthreaded scans).
  virtual void ProcessMessages() = 0;
  // A save dialog for "*.txt" proposing `fileName`; nullopt when cancelled.
  virtual std::optional<std::wstring> AskExportFile(const std::wstring& fileName) = 0;
  // An information question with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::wstring& question) = 0;
  virtual void ShowMessage(TMessageKind kind, const std::wstring& text) = 0;
  // Runs the area dialog on the category rows; true when it was confirmed
  // (the rows' Checked then hold the choice).
  virtual bool RunCustomScan(std::vector<TEntry>& rows) = 0;
  // Closes the main window (after a scan stopped for closing has ended).
  virtual void RequestClose() = 0;
};

class TFrmRegClean final : public TMessageTarget, public TEngineEventHandler {
 public:
  // `engineTarget` is what the engines notify; null means this page itself
  // (the notifications then arrive through Send).
  TFrmRegClean(TRegCleanView& view, TConfig& config, TMessageTarget* engineTarget = nullptr);
  TFrmRegClean(const TFrmRegClean&) = delete;
  TFrmRegClean& operator=(const TFrmRegClean&) = delete;
  ~TFrmRegClean() override;

  // Main window operations.
  void InitSettings();
  void Localize();
  void LangChange();
  void SaveAllChanges();
  // False while a clean runs. A running scan is stopped first, and the
  // main window is asked to close again when it has ended.
  bool FormCloseQuery();

  // Controls.
  void btnDefaultClick();
  void btnFullClick();
  void btnCustomScanClick();
  void btnScanClick();
  void btncancelClick();
  void btnrescanClick();
  void btnallClick();
  void btnreClick();
  void btnnoneClick();
  // Popup menu of the results.
  [[nodiscard]] TPopupState vtrcPopupState() const;
  void pmIgnoreClick();
  void pmRecClick() { btnreClick(); }
  void pmAllClick() { btnallClick(); }
  void pmNoneClick() { btnnoneClick(); }
  void pmGoClick();
  void pmExportClick();
  // The results tree.
  [[nodiscard]] std::size_t RowCount() const { return fResults.RowCount(); }
  [[nodiscard]] TRowView vtrcGetRow(std::size_t row) const;
  void vtrcCheckClick(std::size_t row);
  void vtrcExpand(std::size_t row, bool expanded);
  void vtrcSelect(std::size_t row, bool selected);
  void vtrcClearSelection();
  void vtrcDblClick() { pmGoClick(); }
  // Timers.
  void tmrAnimationTimer();
  void tmrProgressTimer();
  void tmrCleanTimer();

  // Engine notifications, handled at once (unthreaded engines, the tests).
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  // A notification copied on the engine's thread.
  void HandleEngineEvent(TEngineEvent& event) override;

  [[nodiscard]] TMessageTarget* EngineTarget() const { return fEngineTarget; }
  [[nodiscard]] bool Busy() const { return fBusy; }
  [[nodiscard]] THintType LastHintType() const { return fLastHintType; }
  [[nodiscard]] const TRegCleanResults& Results() const { return fResults; }
  [[nodiscard]] const std::vector<TEntry>& TypeEntries() const { return fTypeEntires; }
  [[nodiscard]] const std::vector<TEntry*>& CheckedEntries() const { return fCheckedEntries; }
  [[nodiscard]] const std::vector<std::wstring>& FailedLocations() const { return FailList; }
  [[nodiscard]] const TScanCount& ScanCount() const { return fScanCount; }
  [[nodiscard]] TScanType CurScanType() const { return fCurScanType; }
  [[nodiscard]] bool Aborted() const { return fAborted; }
  [[nodiscard]] int FoundKeys() const { return FindKeys; }
  [[nodiscard]] const std::wstring& CurKey() const { return FCurKey; }
  // The scan button cleans (rather than scans) when pressed now.
  [[nodiscard]] bool ScanButtonCleans() const { return fScanButtonCleans; }

 private:
  enum class TPageState { Idle, Scanning, Results, Cleaning, Cleaned };

  // The work of the handlers.
  void StartScanning();
  void StartCleaning();
  void OnScanStarted();
  void OnScanCategory(TScanType type, std::int32_t keyCount);
  void OnScanFound(std::unique_ptr<TResultData> finding);
  void OnScanFinished(TJobStatus status);
  void OnCleanStarted();
  void OnCleanAction(TDelAction action);
  void OnCleanFinished(TEngineEvent& event);
  void ShowAdvice(std::optional<TDateTime> lastClean);
  void ShowScanResult();
  void ShowCleanResult();
  void SetStatusLines(const std::wstring& status, const std::wstring& info, TColor color, TStatusIcon icon);
  void ShowBackupFailure();
  void RefreshRowCaptions();
  void RefreshRowCaption(std::size_t row);
  void ApplyButtonRules();
  void SetPageBusy(bool busy);
  void AfterSelectionChange();
  void LocalizeControls();
  [[nodiscard]] bool EngineOrPageBusy() const;
  [[nodiscard]] std::wstring BareName(const TEntry& entry) const;
  [[nodiscard]] std::size_t CurrentRow() const;
  [[nodiscard]] const TResultData* FirstSelectedFinding() const;

  TRegCleanView& fView;
  TConfig& Config;
  TMessageTarget* fEngineTarget;

  std::wstring FCurKey;
  THintType fLastHintType = thNone;
  bool fBusy = false;
  bool fInited = false;
  TScanCount fScanCount;
  std::vector<TEntry> fTypeEntires;
  std::vector<TEntry*> fCheckedEntries;
  TRegCleanResults fResults;
  // The category being scanned and the one before; _None at scan start.
  TScanType fCurScanType = _None;
  TScanType fOldScanType = _None;
  bool fAborted = false;
  // Locations the cleaner could not remove during this program run; kept
  // out of every later scan.
  std::vector<std::wstring> FailList;
  std::unordered_set<std::wstring> fFailSet;  // upper-cased FailList
  int FindKeys = 0;
  bool RunWin10 = false;

  TPageState fState = TPageState::Idle;
  // Categories whose scan began (SCAN_CATEGORY arrived) in this scan.
  std::array<bool, kScanTypeCount> fBegun{};
  // The bare category names, in row order of fTypeEntires.
  std::vector<std::wstring> fBareNames;
  bool fCheckBoxes = false;
  bool fScanButtonCleans = false;
  // The running clean asked for a backup first.
  bool fCleanWithBackup = false;
  // The last clean stopped because its backup failed: why.
  std::wstring fBackupFailure;
  bool fCloseAfterScan = false;
  std::int32_t fProgressMax = 0;
  TCleanKeyInfo fCleanInfo;
};

}  // namespace kelvara
