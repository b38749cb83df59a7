#include "autoclean/UAutoRun.h"

#include <utility>

#include "config/ConfigObject.h"
#include "config/DataFolders.h"
#include "config/DateTime.h"
#include "config/ExclusionFile.h"
#include "config/LangLookup.h"
#include "config/MemIniFile.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "repair/RegCleaner.h"
#include "repair/RegCleanerExport.h"
#include "scanner/CategoryRows.h"
#include "scanner/ExclusionList.h"
#include "scanner/RegScannerExport.h"
#include "sysutil/AdminFlag.h"

namespace kelvara {

TFrmAutoRun::TFrmAutoRun(TAutoRunView& view, TAutoRunFolders folders) : fView(view), fFolders(std::move(folders)) {}

TFrmAutoRun::~TFrmAutoRun() = default;

void TFrmAutoRun::FormCreate(const std::vector<std::wstring>& arguments, TMessageTarget* engineTarget) {
  fCheckTp = ctSafe;
  if (arguments.size() >= 2) {
    const std::wstring second = LowerCase(arguments[1]);
    if (second == L"-all" || second == L"all") fCheckTp = ctAll;
  }
  fConfig.ParWinHandle = engineTarget == nullptr ? this : engineTarget;
  fConfig.ThreadMode = true;
  fConfig.Path = WithTrailingSeparator(fFolders.programFolder);
  if (fFolders.dataFolderOverride.empty()) {
    const TDataFolder data = ChooseAutoModeDataFolder(fConfig.Path, fFolders.appDataFolder);
    fConfig.DataPath = data.DataPath;
    fConfig.ConfigFile = data.ConfigFile;
  } else {
    fConfig.DataPath = WithTrailingSeparator(fFolders.dataFolderOverride);
    fConfig.ConfigFile = fConfig.DataPath + L"Config.ini";
  }
  fTypeEntires = MakeCategoryRows();
  LoadConfiguration();
  ChooseCategories();
}

void TFrmAutoRun::LoadConfiguration() {
  try {
    TMemIniFile& ini = ConfigObject(fConfig.ConfigFile);
    fConfig.ScanLevel = static_cast<TScanLevel>(ini.ReadInteger(L"General", L"ScanLevel", 0));
    if (fConfig.ScanLevel < slNormal || fConfig.ScanLevel > slDeep) fConfig.ScanLevel = slNormal;
    fConfig.Lang = ini.ReadString(L"General", L"defaultlanguage", kEnglishLanguage);
    const std::wstring languages = fConfig.Path + L"Languages" + platform::HostFiles().Separator();
    fConfig.LanguageFile = languages + fConfig.Lang + L".ini";
    if (!platform::HostFiles().FileExists(fConfig.LanguageFile)) {
      fConfig.LanguageFile = languages + L"English.ini";
      fConfig.Lang = kEnglishLanguage;
    }
    LoadLanguageFile(fConfig.LanguageFile);
    const std::wstring backup = ini.ReadString(L"General", L"BackupPath", L"");
    fConfig.BackupDir = backup.empty() ? DefaultBackupDir(fConfig.DataPath) : WithTrailingSeparator(backup);
    fConfig.AllUsers = ini.ReadBool(L"Users", L"AllUsers", false);
    if (!fConfig.AllUsers) fConfig.UsersList = ini.ReadSection(L"UserList");
    for (auto& entry : fTypeEntires) entry.Checked = ini.ReadBool(L"Type", entry.Section, false);
  } catch (...) {
    // Whatever was read stays; the rest keeps its defaults.
  }
  if (!IsAdmin()) {
    fConfig.UsersList.clear();
    fConfig.AllUsers = false;
  }
  try {
    ReadExclusionFile(fConfig);
  } catch (...) {
    fConfig.ExList.clear();
  }
}

void TFrmAutoRun::ChooseCategories() {
  // The selection is read again from the file on disk, as it stands now.
  const TMemIniFile onDisk = TMemIniFile::Load(fConfig.ConfigFile);
  for (auto& entry : fTypeEntires) entry.Checked = onDisk.ReadBool(L"Type", entry.Section, entry.Checked);
  fCheckedEntries = CheckedCategoryRows(fTypeEntires);
}

void TFrmAutoRun::tmr1Timer() {
  fView.ShowTrayIcon();
  if (IsEngineBusy()) return;
  fConfig.ScanTypes = fCheckedEntries;
  fSetupFailed = !SetupScanner(fConfig);
  if (!fSetupFailed) StartScan();
}

bool TFrmAutoRun::FormCloseQuery() {
  // Asked to stop already: the engine's end closes the window.
  if (fClosing) return !IsEngineBusy();
  if (!IsEngineBusy()) return true;
  fAsking = true;
  const bool yes = fView.AskStopAndExit(
      LangLookup(L"Message", L"StopAndExit", L"The program is scanning, do you want to stop the scan and exit now?"));
  fAsking = false;
  const bool scanEnded = std::exchange(fScanEndHeld, false);
  if (!yes) {
    // The scan ended while the user was asked: its clean starts now.
    if (scanEnded) OnScanFinished();
    return false;
  }
  fClosing = true;
  // The scan ended while the user was asked: nothing runs that must end
  // first, and nothing is cleaned.
  if (scanEnded) {
    fView.Close();
    return false;
  }
  // The engine's end closes the window: the scan's end without cleaning,
  // the clean's end after recording what was removed (ending the process
  // at once would lose that record, and would leave the engine's thread
  // waiting on a window that no longer answers).
  if (IsCleanerBusy()) {
    if (TRegCleaner* cleaner = Cleaner()) cleaner->Stop();
  } else {
    StopScan();
  }
  return false;
}

void TFrmAutoRun::Exit1Click() {
  if (FormCloseQuery()) fView.Close();
}

std::intptr_t TFrmAutoRun::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  if (message == WM_REGSCAN) {
    switch (wParam) {
      case SCAN_STARTED:
        fView.SetTrayAnimation(true);
        fView.SetTrayHint(LangLookup(L"Message", L"Scanning", L"Scanning.."));
        break;
      case SCAN_FOUND:
        OnFound();
        break;
      case SCAN_FINISHED:
        OnScanFinished();
        break;
      default:
        break;
    }
  } else if (message == WM_REGCLEAN) {
    switch (wParam) {
      case CLEAN_STARTED:
        fView.SetTrayHint(LangLookup(L"Message", L"Cleaning", L"Cleaning.."));
        fConfig.LastTime = Now();
        break;
      case CLEAN_FINISHED:
        OnCleanFinished();
        break;
      default:
        break;
    }
  }
  return 0;
}

void TFrmAutoRun::OnFound() {
  auto finding = std::make_unique<TResultData>();
  GetCurData(finding.get());
  finding->Checked = fCheckTp == ctAll ? true : finding->SafeToFix;
  fEntries.push_back(std::move(finding));
}

std::vector<std::wstring> TFrmAutoRun::EveryLocationExclusions() const { return EveryLocationPatterns(fConfig.ExList); }

void TFrmAutoRun::OnScanFinished() {
  // A stopped scan reports its end too: a closing run cleans nothing.
  if (fClosing) {
    fView.Close();
    return;
  }
  // The user is being asked whether to stop and exit: a clean started now
  // would run against a Yes.
  if (fAsking) {
    fScanEndHeld = true;
    return;
  }
  // A scan that ran out of memory lost findings nobody can name, and a
  // clean now would work without memory: the run ends without cleaning.
  if (TScanType lost = _None; GetScanOutOfMemory(lost)) {
    fView.Close();
    return;
  }
  fCleanEntries.clear();
  for (const auto& e : fEntries) fCleanEntries.push_back(e.get());
  bool anyChecked = false;
  for (const auto* e : fCleanEntries) anyChecked = anyChecked || e->Checked;
  if (!anyChecked) {
    fView.Close();
    return;
  }
  SetupCleaner(fConfig.ParWinHandle, fConfig.DataPath, fConfig.BackupDir, true, true, fCleanEntries);
  StartClean();
}

void TFrmAutoRun::OnCleanFinished() {
  TCleanKeyInfo info;
  GetDelInfo(info);
  const std::int64_t total = info.TotalKeys;
  const std::int64_t failed = info.FailRemove;
  const std::wstring backup = GetBackupFile();
  TMemIniFile& ini = ConfigObject(fConfig.ConfigFile);
  if (!backup.empty()) ini.WriteInteger(L"RestoreData", backup, static_cast<int>(total));
  ini.WriteFloatDate(L"Clean", L"LastTime", fConfig.LastTime);
  platform::HostFileError error;
  SaveConfigObject(error);
  if (fClosing || fView.IsFullScreenActive()) {
    fView.Close();
    return;
  }
  fView.ShowNotice(total, static_cast<std::int32_t>(total - failed));
  fView.Close();
}

}  // namespace kelvara
