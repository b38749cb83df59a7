/*
 * Runs the registry cleaner page: the scan buttons fill Config and start the scanner, and the
 * engines report back through Send, whose events are dispatched to the OnScan and OnClean
 * handlers. fResults holds the category rows and findings shown in the tree, fTypeEntires holds
 * one row per scan type, and fBareNames keeps their captions without the count suffix. Almost
 * every state change ends in ApplyButtonRules and RowsChanged, so the buttons and tree follow
 * fState and the engines' status. InitSettings must run first; SaveAllChanges at program end
 * writes the category choices and then clears the rows.
 */
#include "shell/uRegistryClean.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "config/ConfigObject.h"
#include "config/LangFormat.h"
#include "config/LangLookup.h"
#include "config/MemIniFile.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegPaths.h"
#include "repair/RegCleanerExport.h"
#include "scanner/CategoryRows.h"
#include "scanner/RegScannerExport.h"
#include "shell/FindingsReport.h"
#include "shell/LastCleanAdvice.h"
#include "shell/Localize.h"

namespace kelvara {
namespace {

// The page's controls by their component names in FrmRegCleanComponents().
TRegCleanControl ComponentControl(std::wstring_view name) {
  static constexpr std::pair<std::wstring_view, TRegCleanControl> kControls[] = {
      {L"lblDefaultHint", TRegCleanControl::lblDefaultHint},
      {L"lblFullHint", TRegCleanControl::lblFullHint},
      {L"btnCustom", TRegCleanControl::btnCustomScan},
      {L"lblCustomHint", TRegCleanControl::lblCustomHint},
      {L"btncancel", TRegCleanControl::btncancel},
      {L"btnrescan", TRegCleanControl::btnrescan},
      {L"btnall", TRegCleanControl::btnall},
      {L"btnre", TRegCleanControl::btnre},
      {L"btnnone", TRegCleanControl::btnnone},
      {L"pmIgnore", TRegCleanControl::pmIgnore},
      {L"pmRec", TRegCleanControl::pmRec},
      {L"pmAll", TRegCleanControl::pmAll},
      {L"pmNone", TRegCleanControl::pmNone},
      {L"pmGo", TRegCleanControl::pmGo},
      {L"pmExport", TRegCleanControl::pmExport}};
  for (const auto& [component, control] : kControls) {
    if (component == name) return control;
  }
  // Every name that LocalizeControls gets from FrmRegCleanComponents must appear in the table
  // above, or localizing throws.
  throw std::logic_error("FrmRegClean has no component " + ToUtf8(std::wstring(name)));
}

// The default of a component's caption: a menu entry's own key first, the
// English caption for the others.
std::wstring ComponentDefault(const TFormComponents& form, std::wstring_view name) {
  // Some keys differ from the component name: pmRec reads pmrec and pmAll reads pmAll1.
  if (name == L"pmIgnore") return LangLookup(L"Translation", L"pmIgnore", L"Ignore this entry");
  if (name == L"pmRec") return LangLookup(L"Translation", L"pmrec", L"Select Safe Entries");
  if (name == L"pmAll") return LangLookup(L"Translation", L"pmAll1", L"Select All");
  if (name == L"pmNone") return LangLookup(L"Translation", L"pmNone", L"Select None");
  if (name == L"pmGo") return LangLookup(L"Translation", L"pmGo", L"Open in Registry editor..");
  if (name == L"pmExport") return LangLookup(L"Translation", L"pmExport", L"Export to ..");
  return ComponentCaption(form, name);
}

constexpr std::size_t kHintLineLength = 100;

// Cuts without regard to words: a 250-character text becomes lines of 100, 100 and 50 characters;
// an empty text gives an empty string.
std::wstring HintLines(const std::wstring& text) {
  std::wstring lines;
  for (std::size_t at = 0; at < text.size(); at += kHintLineLength) {
    if (at > 0) lines += L'\n';
    lines += text.substr(at, kHintLineLength);
  }
  return lines;
}

// The location an ignored finding adds to the exclusion list: the root's
// long name and the key without a trailing separator, and the value name
// unless it names the default value.
std::wstring IgnoredLocation(const TRegData& data) {
  // For example, key "Software\X\" with an empty value name gives the root's long name followed by
  // "\Software\X"; with value "Path" it ends in "\Software\X\Path".
  std::wstring location = RootKeyToName(data.root) + L"\\" + data.key;
  while (!location.empty() && location.back() == L'\\') location.pop_back();
  if (!data.value.empty() && data.value != L"(Default)") location += L"\\" + data.value;
  return location;
}

// Appends `text` to `list` unless `held` (upper-cased texts) has it.
void AppendOnce(std::vector<std::wstring>& list, std::unordered_set<std::wstring>& held, const std::wstring& text) {
  // The comparison ignores case, but the list keeps the text as given.
  if (held.insert(UpperCase(text)).second) list.push_back(text);
}

// The file name of an export gets ".txt" when it has no extension.
std::wstring WithTextExtension(const std::wstring& fileName) {
  const std::size_t name = fileName.find_last_of(L"\\/");
  const std::size_t dot = fileName.rfind(L'.');
  // A dot before the last separator belongs to a folder: "C:\a.b\report" becomes
  // "C:\a.b\report.txt", while "report.csv" is kept.
  if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name)) return fileName + L".txt";
  return fileName;
}

}  // namespace

// Without a target of its own, the page itself receives the engine messages through Send.
TFrmRegClean::TFrmRegClean(TRegCleanView& view, TConfig& config, TMessageTarget* engineTarget)
    : fView(view), Config(config), fEngineTarget(engineTarget != nullptr ? engineTarget : this) {
  // One bare caption per scan type, indexed like fTypeEntires and by ScanID.
  fBareNames.resize(kScanTypeCount);
}

TFrmRegClean::~TFrmRegClean() {
  // The shared handle is cleared only if it still points at this page's target.
  if (Config.ParWinHandle == fEngineTarget) Config.ParWinHandle = nullptr;
  Config.ScanTypes.clear();
}

// --- main window operations -------------------------------------------

void TFrmRegClean::InitSettings() {
  fTypeEntires = MakeCategoryRows();
  Config.ParWinHandle = fEngineTarget;
  RunWin10 = platform::System().IsWindows10OrGreater();
  const TMemIniFile onDisk = TMemIniFile::Load(Config.ConfigFile);
  // The category checks are first read from the file as saved on disk, and fCheckedEntries is
  // built from those.
  for (TEntry& row : fTypeEntires) row.Checked = onDisk.ReadBool(L"Type", row.Section, row.Checked);
  fCheckedEntries = CheckedCategoryRows(fTypeEntires);
  Localize();
  TMemIniFile& ini = ConfigObject(Config.ConfigFile);
  const std::optional<TDateTime> lastClean = ReadLastClean(ini);
  // Without a recorded clean, LastTime becomes now, while ShowAdvice still gets no date.
  Config.LastTime = lastClean.value_or(Now());
  fView.ShowStartPanel();
  ShowAdvice(lastClean);
  // The shared in-memory configuration is read afterwards, and where it holds Type values they
  // replace the ones from disk.
  for (TEntry& row : fTypeEntires) row.Checked = ini.ReadBool(L"Type", row.Section, row.Checked);
  fInited = true;
  ApplyButtonRules();
}

void TFrmRegClean::Localize() {
  LocalizeControls();
  for (std::size_t i = 0; i < fTypeEntires.size(); ++i) {
    TEntry& row = fTypeEntires[i];
    // Rows get back their last bare caption before localizing; on the first call the bare name is
    // empty, so the row keeps its own caption.
    row.Caption = fBareNames[i].empty() ? row.Caption : fBareNames[i];
  }
  LocalizeCategoryRows(fTypeEntires);
  // The localized captions become the new bare names, to which RefreshRowCaption adds the counts.
  for (std::size_t i = 0; i < fTypeEntires.size(); ++i) fBareNames[i] = fTypeEntires[i].Caption;
}

void TFrmRegClean::LocalizeControls() {
  fView.SetControlText(TRegCleanControl::btnDefault,
                       LangLookup(L"Translation", L"FrmGeneral.rdssafe.Caption", L"Safe scan"));
  fView.SetControlText(TRegCleanControl::btnFull,
                       LangLookup(L"Translation", L"FrmGeneral.rddeep.Caption", L"Deep scan"));
  const TFormComponents& form = FrmRegCleanComponents();
  LocalizeComponents(
      form, [&](const wchar_t* name) { return ComponentDefault(form, name); },
      [&](const wchar_t* name, const std::wstring& text) { fView.SetControlText(ComponentControl(name), text); });
}

void TFrmRegClean::LangChange() {
  Localize();
  RefreshRowCaptions();
  // Shows again whichever status text was last shown, now in the new language.
  switch (fLastHintType) {
    case thDefault:
      ShowAdvice(std::nullopt);
      break;
    case thScan:
      ShowScanResult();
      break;
    case thClean:
      if (fBackupFailure.empty()) {
        ShowCleanResult();
      } else {
        ShowBackupFailure();
      }
      break;
    case thNone:
      // thNone is set only when advice was shown for a known last clean, so that date is used
      // again.
      ShowAdvice(Config.LastTime);
      break;
  }
  ApplyButtonRules();
  fView.RowsChanged();
}

void TFrmRegClean::SaveAllChanges() {
  TMemIniFile& ini = ConfigObject(Config.ConfigFile);
  // The checks go to the shared configuration object, which FormClose then saves; the rows are
  // cleared afterwards.
  for (const TEntry& row : fTypeEntires) ini.WriteBool(L"Type", row.Section, row.Checked);
  Config.ScanTypes.clear();
  fResults.SetCategories({});
  fCheckedEntries.clear();
  fTypeEntires.clear();
}

bool TFrmRegClean::FormCloseQuery() {
  // A clean is never interrupted: closing is refused until it ends.
  if (fState == TPageState::Cleaning || IsCleanerBusy()) return false;
  const TJobStatus status = GetScanStatus();
  if (fState == TPageState::Scanning || status == SBusy || status == SPause) {
    // The scan is asked to stop, and OnScanFinished then requests the close again.
    fCloseAfterScan = true;
    StopScan();
    return false;
  }
  return true;
}

// --- scan modes --------------------------------------------------------

void TFrmRegClean::btnDefaultClick() {
  if (EngineOrPageBusy()) return;
  Config.ScanLevel = slSafe;
  StartScanning();
}

void TFrmRegClean::btnFullClick() {
  if (EngineOrPageBusy()) return;
  Config.ScanLevel = slDeep;
  StartScanning();
}

void TFrmRegClean::btnCustomScanClick() {
  if (EngineOrPageBusy()) return;
  // A cancelled custom dialog starts nothing and writes nothing.
  if (!fView.RunCustomScan(fTypeEntires)) return;
  TMemIniFile& ini = ConfigObject(Config.ConfigFile);
  for (const TEntry& row : fTypeEntires) ini.WriteBool(L"Type", row.Section, row.Checked);
  // The custom choice scans at the safe level with the rows just chosen.
  Config.ScanLevel = slSafe;
  StartScanning();
}

void TFrmRegClean::btnScanClick() {
  // fScanButtonCleans comes from ApplyButtonRules and reflects whether findings exist; the busy
  // checks are left to the two callees.
  if (fScanButtonCleans) {
    StartCleaning();
  } else {
    StartScanning();
  }
}

void TFrmRegClean::btncancelClick() { StopScan(); }

void TFrmRegClean::btnrescanClick() {
  if (EngineOrPageBusy()) return;
  fView.ShowStartPanel();
  const std::optional<TDateTime> lastClean = ReadLastClean(ConfigObject(Config.ConfigFile));
  if (lastClean) Config.LastTime = *lastClean;
  ShowAdvice(lastClean);
  ApplyButtonRules();
}

void TFrmRegClean::StartScanning() {
  // The work panel shows even when the busy check below then stops the start.
  fView.ShowWorkPanel();
  if (fBusy || IsEngineBusy()) return;
  // The recommended rows stand in for an empty choice before the scanner
  // gets the categories, so the tree shows what is scanned.
  fCheckedEntries = CheckedCategoryRows(fTypeEntires);
  Config.ScanTypes = fCheckedEntries;
  Config.ParWinHandle = fEngineTarget;
  // When the scanner cannot be set up, nothing starts and the page stays on the work panel.
  if (!SetupScanner(Config)) return;
  if (TRegScanner* scanner = Scanner()) {
    // Locations that failed to clean earlier are excluded, so they are not reported again.
    for (const std::wstring& location : FailList) scanner->AddExclusion(location);
  }
  fResults.SetCategories(fCheckedEntries);
  fView.RowsChanged();
  StartScan();
}

// --- scan notifications -----------------------------------------------

std::intptr_t TFrmRegClean::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Messages that are not engine events give no event; the result is 0 in every case.
  if (std::optional<TEngineEvent> event = CopyEngineEvent(message, wParam, lParam)) HandleEngineEvent(*event);
  return 0;
}

void TFrmRegClean::HandleEngineEvent(TEngineEvent& event) {
  if (event.message == WM_REGSCAN) {
    switch (event.code) {
      case SCAN_STARTED:
        OnScanStarted();
        break;
      case SCAN_CATEGORY:
        // For category and clean-action events, lParam carries the scan type or the delete action.
        OnScanCategory(static_cast<TScanType>(event.lParam), event.keyCount);
        break;
      case SCAN_FOUND:
        // A found event without a finding is dropped.
        if (event.finding) OnScanFound(std::move(event.finding));
        break;
      case SCAN_FINISHED:
        OnScanFinished(event.status);
        break;
      default:
        break;
    }
  } else if (event.message == WM_REGCLEAN) {
    switch (event.code) {
      case CLEAN_STARTED:
        OnCleanStarted();
        break;
      case CLEAN_ACTION:
        OnCleanAction(static_cast<TDelAction>(event.lParam));
        break;
      case CLEAN_FINISHED:
        OnCleanFinished(event);
        break;
      default:
        break;
    }
  }
}

void TFrmRegClean::OnScanStarted() {
  fResults.Clear();
  fCheckBoxes = false;
  fState = TPageState::Scanning;
  SetPageBusy(true);
  fView.SetProgress(0, 0);
  fView.SetProgressVisible(true);
  fView.SetStatusVisible(false);
  fView.SetInfo(L"");
  fAborted = false;
  fCurScanType = _None;
  fOldScanType = _None;
  fScanCount = TScanCount{};
  fBegun.fill(false);
  fBackupFailure.clear();
  // Before new results come in, every row goes back to its bare caption with no state image, count
  // or scanned mark.
  for (std::size_t i = 0; i < fTypeEntires.size(); ++i) {
    TEntry& row = fTypeEntires[i];
    row.Caption = fBareNames[i];
    row.StateImg = -1;
    row.Scanned = false;
    row.EntryCount = 0;
  }
  fView.SetTimer(TPageTimer::Animation, true);
  fView.SetTimer(TPageTimer::Progress, true);
  fView.SetControlState(TRegCleanControl::btnrescan, false, true);
  ApplyButtonRules();
  fView.RowsChanged();
}

void TFrmRegClean::OnScanCategory(TScanType type, std::int32_t keyCount) {
  // Each category sets its own progress range from its key count.
  fProgressMax = keyCount;
  fView.SetProgress(0, fProgressMax);
  if (type != fCurScanType) {
    fOldScanType = fCurScanType;
    const std::size_t previous = CurrentRow();
    // The row left behind loses its animation image.
    if (previous != TRegCleanResults::npos) fResults.Category(previous).StateImg = 0;
    // Types outside the table are recorded as current but get no row.
    if (static_cast<int>(type) >= 0 && static_cast<int>(type) < kScanTypeCount) {
      fBegun[static_cast<std::size_t>(type)] = true;
      if (fResults.RowOf(type) == TRegCleanResults::npos) {
        TEntry* entry = &fTypeEntires[static_cast<std::size_t>(type)];
        fResults.InsertCategory(entry);
        // Rows added during the scan keep fCheckedEntries ordered by ScanID, each inserted after
        // any equal ones.
        fCheckedEntries.insert(std::upper_bound(fCheckedEntries.begin(), fCheckedEntries.end(), entry,
                                                [](const TEntry* a, const TEntry* b) { return a->ScanID < b->ScanID; }),
                               entry);
      }
    }
    fCurScanType = type;
    RefreshRowCaptions();
  }
  ApplyButtonRules();
  fView.RowsChanged();
}

void TFrmRegClean::OnScanFound(std::unique_ptr<TResultData> finding) {
  const TScanType type = finding->ScanSection;
  // A finding of an unknown type is dropped, which frees it.
  if (static_cast<int>(type) < 0 || static_cast<int>(type) >= kScanTypeCount) return;
  std::size_t row = fResults.RowOf(type);
  // A finding may arrive before its category event, so its row is created here in the same way.
  if (row == TRegCleanResults::npos) {
    TEntry* entry = &fTypeEntires[static_cast<std::size_t>(type)];
    row = fResults.InsertCategory(entry);
    fCheckedEntries.insert(std::upper_bound(fCheckedEntries.begin(), fCheckedEntries.end(), entry,
                                            [](const TEntry* a, const TEntry* b) { return a->ScanID < b->ScanID; }),
                           entry);
  }
  // Each finding is counted as safe or unsafe by its SafeToFix flag.
  ++(finding->SafeToFix ? fScanCount.SafeItems : fScanCount.UnSafeItems);
  fResults.Add(std::move(finding));
  ++fResults.Category(row).EntryCount;
  RefreshRowCaption(row);
  if (!Config.ThreadMode) fView.ProcessMessages();
}

void TFrmRegClean::OnScanFinished(TJobStatus status) {
  fView.SetTimer(TPageTimer::Animation, false);
  fView.SetTimer(TPageTimer::Progress, false);
  // An empty result returns the page to Idle; any finding leaves it in Results.
  fState = fResults.Empty() ? TPageState::Idle : TPageState::Results;
  SetPageBusy(false);
  fAborted = status == SAborted;
  fView.SetProgressVisible(false);
  const std::size_t current = CurrentRow();
  if (current != TRegCleanResults::npos) fResults.Category(current).StateImg = 0;
  if (fAborted) {
    // On an abort, the current row and every row after it get the cancelled image: with current
    // row 2 of 5, rows 2, 3 and 4 are marked. With no current row, all rows are marked.
    const std::size_t from = current == TRegCleanResults::npos ? 0 : current;
    for (std::size_t i = from; i < fResults.CategoryCount(); ++i) fResults.Category(i).StateImg = kStatusCancelled;
  }
  RefreshRowCaptions();
  fLastHintType = thScan;
  ShowScanResult();
  // Checkboxes appear only when something was found.
  fCheckBoxes = !fResults.Empty();
  fView.SetControlState(TRegCleanControl::btnrescan, true, true);
  ApplyButtonRules();
  fView.RowsChanged();
  if (fCloseAfterScan) {
    fCloseAfterScan = false;
    // Completes a close that FormCloseQuery put off for this scan.
    fView.RequestClose();
  }
}

void TFrmRegClean::tmrAnimationTimer() {
  const std::size_t current = CurrentRow();
  if (current != TRegCleanResults::npos) {
    TEntry& row = fResults.Category(current);
    // The animation cycles from 1 to 15: 14 goes to 15, then 15, or any value outside 1..14,
    // restarts at 1.
    row.StateImg = row.StateImg >= 1 && row.StateImg < 15 ? row.StateImg + 1 : 1;
  }
  FCurKey = GetCurKey();
  fView.SetInfo(FCurKey);
  fView.RowsChanged();
}

void TFrmRegClean::tmrProgressTimer() { fView.SetProgress(GetScanProgress(), fProgressMax); }

// --- texts --------------------------------------------------------------

void TFrmRegClean::SetStatusLines(const std::wstring& status, const std::wstring& info, TColor color,
                                  TStatusIcon icon) {
  fView.SetStatus(status, color, icon);
  fView.SetStatusVisible(true);
  fView.SetInfo(info);
  fView.SetInfoVisible(true);
}

void TFrmRegClean::ShowAdvice(std::optional<TDateTime> lastClean) {
  const TLastCleanAdvice advice = LastCleanAdvice(lastClean, Now());
  // Advice for a known date leaves thNone and advice without a date leaves thDefault, so
  // LangChange can repeat the same advice.
  fLastHintType = lastClean ? thNone : thDefault;
  fView.SetAdvice(advice.first, advice.second, advice.color, advice.icon);
}

void TFrmRegClean::ShowScanResult() {
  FindKeys = static_cast<int>(fResults.FindingCount());
  const std::int64_t found = FindKeys;
  const auto unsafe = static_cast<std::int64_t>(fResults.UnsafeCount());
  // Four cases: nothing found in a full scan, nothing found before an abort, findings before an
  // abort, and findings in a full scan.
  if (found == 0 && !fAborted) {
    SetStatusLines(LangLookup(L"Message", L"NoError", L"Congratulations, no problems found!"),
                   LangLookup(L"Message", L"GoodHabit",
                              L"You have a healthy registry, to keep your registry clean is a good habit, please "
                              L"keeping."),
                   kColorGreen, TStatusIcon::Done);
  } else if (found == 0) {
    SetStatusLines(
        LangLookup(L"Message", L"ScanCanceled", L"The scan has been canceled!"),
        LangLookup(L"Message", L"ReScanHint1", L"We suggest you to scan again to find problems immediately."),
        kColorOrange, TStatusIcon::Information);
  } else if (fAborted) {
    SetStatusLines(
        LangLookup(L"Message", L"ScanCanceled", L"The scan has been canceled!"),
        LangLookupFormat(L"Message", L"ReScanHint",
                         L"%d problems found, to scan again is recommended to find more problems.", {found, unsafe}),
        kColorOrange, TStatusIcon::Information);
  } else {
    SetStatusLines(
        LangLookupFormat(L"Message", L"FindError",
                         L"A total of %d problems were found in this time, %d were unsafe entries.", {found, unsafe}),
        LangLookup(L"Message", L"CleanNow",
                   L"We suggest you to click \"Start Cleaning\" to fix these problems immediately."),
        kColorOrange, TStatusIcon::Information);
  }
}

void TFrmRegClean::ShowCleanResult() {
  // A negative failure count is taken as 0.
  const std::int64_t failed = std::max(fCleanInfo.FailRemove, 0);
  // FindKeys is the count from the last ShowScanResult. Solved is TotalKeys minus failures: 40
  // keys with 3 failures give 37 solved plus a failure sentence; with no failures that sentence is
  // left off.
  std::wstring info = LangLookupFormat(L"Message", L"LogAll", L"%d problems found, %d problems have been solved.",
                                       {std::int64_t{FindKeys}, std::int64_t{fCleanInfo.TotalKeys} - failed});
  if (failed > 0) info += L" " + LangLookupFormat(L"Message", L"LogFail", L"Failed to remove %d problems.", {failed});
  SetStatusLines(LangLookup(L"Message", L"CleanDone", L"Cleanup is completed!"), info, kColorGreen, TStatusIcon::Done);
}

void TFrmRegClean::ShowBackupFailure() {
  SetStatusLines(
      LangLookupFormat(L"Message", L"BackupFailed", L"Nothing was removed: the backup could not be written to %s (%s).",
                       {Config.BackupDir, fBackupFailure}),
      LangLookup(L"Message", L"BackupFailedHint",
                 L"Check the backup folder in the settings, or switch off the backup before cleaning."),
      kColorRed, TStatusIcon::Error);
}

std::wstring TFrmRegClean::BareName(const TEntry& entry) const {
  // ScanID indexes fBareNames; an ID outside it falls back to the row's current caption.
  const auto index = static_cast<std::size_t>(entry.ScanID);
  return index < fBareNames.size() ? fBareNames[index] : entry.Caption;
}

void TFrmRegClean::RefreshRowCaption(std::size_t row) {
  TEntry& entry = fResults.Category(row);
  const std::size_t n = fResults.CountIn(row);
  entry.Caption = BareName(entry);
  // For example, bare "Fonts" with 3 findings becomes "Fonts (3 issues were found.)" in English;
  // with none, the bare name stays.
  if (n >= 1) {
    entry.Caption +=
        L" (" + LangLookupFormat(L"Message", L"IssueFound", L"%d issues were found.", {static_cast<std::int64_t>(n)}) +
        L")";
  }
  const auto type = static_cast<std::size_t>(entry.ScanID);
  // Scanned follows whether the scanner reached that type in this scan.
  entry.Scanned = type < fBegun.size() && fBegun[type];
}

void TFrmRegClean::RefreshRowCaptions() {
  const std::size_t current = CurrentRow();
  if (current == TRegCleanResults::npos) return;
  // Only rows up to the current scan row are refreshed; with no current row nothing changes.
  for (std::size_t row = 0; row <= current; ++row) RefreshRowCaption(row);
}

std::size_t TFrmRegClean::CurrentRow() const { return fResults.RowOf(fCurScanType); }

// --- button rules -------------------------------------------------------

bool TFrmRegClean::EngineOrPageBusy() const { return fBusy || IsEngineBusy(); }

void TFrmRegClean::SetPageBusy(bool busy) {
  fBusy = busy;
  fView.SetBusy(busy);
}

void TFrmRegClean::ApplyButtonRules() {
  const TJobStatus status = GetScanStatus();
  // A scan counts as busy from either the page state or the engine's status, including a paused
  // scan.
  const bool scanBusy = fState == TPageState::Scanning || status == SBusy || status == SPause;
  const bool cleanBusy = fState == TPageState::Cleaning || IsCleanerBusy();
  const bool busy = scanBusy || cleanBusy;
  const bool findings = !fResults.Empty();
  for (const TRegCleanControl c : {TRegCleanControl::btnall, TRegCleanControl::btnre, TRegCleanControl::btnnone}) {
    // The selection buttons work only when there are findings and no job is running.
    fView.SetControlState(c, true, findings && !busy);
  }
  fView.SetControlState(TRegCleanControl::btnScan, !busy, !cleanBusy);
  fView.SetControlState(TRegCleanControl::btncancel, busy, !cleanBusy);
  // The label and fScanButtonCleans change only when idle or after a clean, so the scan button
  // keeps its meaning while a job runs. With findings it reads Start Clean, and a click cleans.
  if (fLastHintType == thClean || !busy) {
    fScanButtonCleans = findings;
    fView.SetControlText(TRegCleanControl::btnScan, findings ? LangLookup(L"Message", L"StartClean", L"Start Clean")
                                                             : LangLookup(L"Message", L"StartScan", L"Start Scan"));
  }
}

// --- selection ----------------------------------------------------------

void TFrmRegClean::AfterSelectionChange() {
  ApplyButtonRules();
  fView.RowsChanged();
}

void TFrmRegClean::btnallClick() {
  if (EngineOrPageBusy() || fResults.Empty()) return;
  fResults.CheckAll(true);
  AfterSelectionChange();
}

void TFrmRegClean::btnreClick() {
  if (EngineOrPageBusy() || fResults.Empty()) return;
  fResults.CheckRecommended();
  AfterSelectionChange();
}

void TFrmRegClean::btnnoneClick() {
  if (EngineOrPageBusy() || fResults.Empty()) return;
  fResults.CheckAll(false);
  AfterSelectionChange();
}

TPopupState TFrmRegClean::vtrcPopupState() const {
  const bool busy = EngineOrPageBusy();
  const bool findings = !fResults.Empty();
  const bool findingSelected = fResults.AnyFindingSelected();
  TPopupState state;
  // Go and export stay available while busy, since they change no findings; the others need an
  // idle page.
  state.ignore = findingSelected && !busy;
  state.recommended = findings && !busy;
  state.all = findings && !busy;
  state.none = findings && !busy;
  state.go = findingSelected;
  state.exportList = findings;
  return state;
}

void TFrmRegClean::pmIgnoreClick() {
  if (EngineOrPageBusy() || !fResults.AnyFindingSelected()) return;
  std::unordered_set<std::wstring> held;
  // Existing exclusions are upper-cased first, so a location already excluded in any letter case
  // is not added twice.
  for (const std::wstring& pattern : Config.ExList) held.insert(UpperCase(pattern));
  // Each removed finding's location is appended to the exclusion list.
  fResults.RemoveSelected(
      [&](const TResultData& finding) { AppendOnce(Config.ExList, held, IgnoredLocation(finding.RegData)); });
  RefreshRowCaptions();
  // The status text is recomputed for the smaller result.
  fLastHintType = thScan;
  ShowScanResult();
  AfterSelectionChange();
}

const TResultData* TFrmRegClean::FirstSelectedFinding() const {
  const std::size_t row = fResults.FirstSelectedRow();
  if (row == TRegCleanResults::npos) return nullptr;
  const TVisibleRow& visible = fResults.Rows()[row];
  // Category rows, at level 0, have no finding.
  return visible.level == 0 ? nullptr : &fResults.Finding(visible.finding);
}

void TFrmRegClean::pmGoClick() {
  const TResultData* finding = FirstSelectedFinding();
  if (finding == nullptr) return;
  try {
    JumpToRegEdit(RootKeyToName(finding->RegData.root) + L"\\" + finding->RegData.key, finding->RegData.value);
  } catch (...) {
    // Showing the entry is a convenience; a failure changes nothing.
  }
}

void TFrmRegClean::pmExportClick() {
  if (fResults.Empty()) return;
  const std::optional<std::wstring> chosen = fView.AskExportFile(L"KLV_Report.txt");
  // A cancelled or empty choice exports nothing.
  if (!chosen || chosen->empty()) return;
  const std::wstring fileName = WithTextExtension(*chosen);
  std::vector<const TResultData*> findings;
  // Findings are written in the tree's order.
  for (const std::size_t f : fResults.TreeOrder()) findings.push_back(&fResults.Finding(f));
  platform::HostFileError error;
  if (!WriteFindingsReport(fileName, findings, error)) {
    fView.ShowMessage(TMessageKind::Error,
                      LangLookupFormat(L"Message", L"ExportFailed", L"The entries could not be exported to %s: %s",
                                       {fileName, error.message}));
    return;
  }
  if (fView.AskYesNo(LangLookupFormat(L"Message", L"Exported",
                                      L"The current entries has been exported to %s, do you want to open the file now?",
                                      {fileName}))) {
    // Opens the report with the handler registered for its file type.
    platform::Process().ShellExecute(L"open", fileName, L"", L"", platform::kSwShowNormal);
  }
}

// --- the results tree ---------------------------------------------------

TRowView TFrmRegClean::vtrcGetRow(std::size_t row) const {
  const TVisibleRow& visible = fResults.Rows().at(row);
  TRowView view;
  view.level = visible.level;
  view.selected = fResults.IsSelected(visible);
  view.expanded = fResults.IsExpanded(visible);
  if (visible.level == 0) {
    const TEntry& entry = fResults.Category(visible.category);
    const std::size_t n = fResults.CountIn(visible.category);
    view.text = BareName(entry);
    // The count part is whatever the caption has beyond the bare name, such as " (3 issues were
    // found.)" after "Fonts". It is drawn orange while findings remain, otherwise green.
    view.countText = entry.Caption.size() > view.text.size() ? entry.Caption.substr(view.text.size()) : L"";
    view.countColor = n > 0 ? kColorOrange : kColorGreen;
    if (view.selected) view.summary = entry.Summary;
    view.image = entry.image;
    // A scan or cancel image wins; otherwise a scanned row with no findings gets the clean mark.
    if (entry.StateImg >= 1 && entry.StateImg <= kStatusCancelled) {
      view.statusImage = entry.StateImg;
    } else if (entry.Scanned && n == 0) {
      view.statusImage = kStatusClean;
    }
    // Category checks appear only after a scan with findings or after a clean.
    view.check = fCheckBoxes ? fResults.CategoryState(visible.category) : TCheckState::None;
    view.expandable = n > 0;
    view.hint = HintLines(entry.Caption);
    return view;
  }
  const TResultData& finding = fResults.Finding(visible.finding);
  if (visible.level == 1) {
    const TRegData& data = finding.RegData;
    // Finding rows show the data, the full key path and the value name, then the user after a bar.
    view.text =
        data.Data + L" " + RootKeyToName(data.root) + L"\\" + data.key + L"\\" + data.value + L" |" + finding.User;
    view.image = finding.SafeToFix ? kImageSafeFinding : kImageUnsafeFinding;
    view.check = finding.Checked ? TCheckState::Checked : TCheckState::Unchecked;
    view.expandable = true;
  } else {
    // Level 2 rows show the error message in bold, green for safe findings and orange for unsafe
    // ones.
    view.text = finding.ErrorMsg;
    view.bold = true;
    view.textColor = finding.SafeToFix ? kColorGreen : kColorOrange;
  }
  view.hint = HintLines(view.text);
  return view;
}

void TFrmRegClean::vtrcCheckClick(std::size_t row) {
  if (EngineOrPageBusy() || row >= fResults.RowCount()) return;
  const TVisibleRow visible = fResults.Rows()[row];
  if (visible.level == 0) {
    // A category without findings, or one shown while checkboxes are off, cannot be toggled.
    if (!fCheckBoxes || fResults.CountIn(visible.category) == 0) return;
    fResults.ToggleCategory(visible.category);
  } else if (visible.level == 1) {
    fResults.SetChecked(visible.finding, !fResults.Finding(visible.finding).Checked);
  } else {
    // Message rows have no check.
    return;
  }
  AfterSelectionChange();
}

void TFrmRegClean::vtrcExpand(std::size_t row, bool expanded) {
  // Expanding is blocked while the page is busy; selecting is not.
  if (fBusy || row >= fResults.RowCount()) return;
  fResults.SetExpanded(row, expanded);
  fView.RowsChanged();
}

void TFrmRegClean::vtrcSelect(std::size_t row, bool selected) {
  if (row >= fResults.RowCount()) return;
  fResults.SetSelected(row, selected);
  fView.RowsChanged();
}

void TFrmRegClean::vtrcClearSelection() {
  fResults.ClearSelection();
  fView.RowsChanged();
}

// --- the clean ----------------------------------------------------------

void TFrmRegClean::StartCleaning() {
  // Needs an idle page and at least one checked finding.
  if (EngineOrPageBusy() || fResults.Empty() || fResults.CheckedCount() == 0) return;
  // The backup setting at the start is kept, so OnCleanFinished judges the backup by what this
  // clean was set to do.
  fCleanWithBackup = Config.ClearCreateRestore;
  SetupCleaner(fEngineTarget, Config.DataPath, Config.BackupDir, Config.ClearCreateRestore, Config.ThreadMode,
               fResults.Records());
  StartClean();
}

void TFrmRegClean::OnCleanStarted() {
  fState = TPageState::Cleaning;
  SetPageBusy(true);
  FCurKey.clear();
  fView.SetTreeCheckable(false);
  fView.SetInfoVisible(false);
  // Progress runs over the checked findings.
  fProgressMax = static_cast<std::int32_t>(fResults.CheckedCount());
  fView.SetProgress(0, fProgressMax);
  fView.SetProgressVisible(true);
  fView.SetTimer(TPageTimer::Clean, true);
  fView.SetControlState(TRegCleanControl::btnrescan, false, true);
  ApplyButtonRules();
}

void TFrmRegClean::OnCleanAction(TDelAction action) {
  // The backup step shows its own status; any other action clears the status text.
  if (action == daBack) {
    fView.SetStatus(LangLookup(L"Message", L"CreateBackup", L"Create backup file.."), 0, TStatusIcon::None);
    fView.SetStatusVisible(true);
  } else {
    fView.SetStatus(L"", 0, TStatusIcon::None);
  }
}

void TFrmRegClean::tmrCleanTimer() { fView.SetProgress(GetCleanProgress(), fProgressMax); }

void TFrmRegClean::OnCleanFinished(TEngineEvent& event) {
  fView.SetTimer(TPageTimer::Clean, false);
  fState = TPageState::Cleaned;
  SetPageBusy(false);
  fView.SetProgressVisible(false);
  fLastHintType = thClean;
  // Only a clean that was to make a backup and then reports a backup error is treated as the
  // failure case.
  if (fCleanWithBackup && !event.backupError.empty()) {
    // Nothing was removed: the findings and their checks stay, and so do
    // the failure list, the last clean time and the backup index.
    fBackupFailure = event.backupError;
    ShowBackupFailure();
  } else {
    fBackupFailure.clear();
    fCleanInfo = event.cleanInfo;
    // Checked findings are taken as removed; unchecked ones stay.
    fResults.RemoveIf([](const TResultData& finding) { return finding.Checked; });
    ShowCleanResult();
    TMemIniFile& ini = ConfigObject(Config.ConfigFile);
    if (fCleanWithBackup && !event.backupFile.empty()) {
      // The backup file name is recorded under [RestoreData] with the number of keys cleaned.
      ini.WriteInteger(L"RestoreData", event.backupFile, fCleanInfo.TotalKeys);
    }
    Config.LastTime = Now();
    ini.WriteFloatDate(L"Clean", L"LastTime", Config.LastTime);
    // Failed locations join FailList once each, ignoring case, and are excluded from later scans.
    for (const std::wstring& location : event.failList) AppendOnce(FailList, fFailSet, location);
  }
  RefreshRowCaptions();
  // Checkboxes come back on after both outcomes.
  fCheckBoxes = true;
  fView.SetTreeCheckable(true);
  fView.SetControlState(TRegCleanControl::btnrescan, true, true);
  ApplyButtonRules();
  fView.RowsChanged();
}

}  // namespace kelvara
