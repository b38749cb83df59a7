/*
 * Builds what a scan needs. FindingCollector receives the engine's messages, keeps a copy of each
 * finding and drives an optional progress line. DataFolder, LoadEnglish and ScanConfig gather the
 * data folder, the English texts and the settings from Config.ini, Exclusion.dat and the command
 * line. ScanConfig's ScanTypes point into the rows vector the caller passes, so that vector must
 * outlive the settings and must not be resized.
 */
#include "cli/ScanSettings.h"

#include "cli/CliOutput.h"
#include "cli/ProgressLine.h"
#include "config/ConfigObject.h"
#include "config/DataFolders.h"
#include "config/ExclusionFile.h"
#include "config/LangLookup.h"
#include "config/MemIniFile.h"
#include "platform/Platform.h"
#include "scanner/ExclusionList.h"
#include "scanner/RegScannerExport.h"
#include "scanner/ScanCategories.h"
#include "sysutil/AdminFlag.h"

namespace kelvara::cli {
namespace {

constexpr int kIeUrlHistory = 13;
constexpr int kEmptyKey = 15;

}  // namespace

std::intptr_t FindingCollector::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Findings are copied whether or not there is a progress line; GetCurData fills each new record.
  if (message == WM_REGSCAN && wParam == SCAN_FOUND) {
    auto finding = std::make_unique<TResultData>();
    GetCurData(finding.get());
    findings.push_back(std::move(finding));
  }
  if (progress_ == nullptr) return 0;
  if (message == WM_REGSCAN) {
    if (wParam == SCAN_CATEGORY) {
      ++categoriesBegun_;
      category_ = GetScanTypeName(static_cast<TScanType>(lParam));
      // A new category is shown at once, with the number of categories begun so far out of the
      // total given at construction; keys and findings update the line throttled.
      ShowScan(true);
    } else if (wParam == SCAN_KEY || wParam == SCAN_FOUND) {
      ShowScan(false);
    } else if (wParam == SCAN_FINISHED) {
      progress_->Clear();
    }
  } else if (message == WM_REGCLEAN) {
    if (wParam == CLEAN_ACTION) {
      // The clean's action value daBack marks the backup phase; any other action is shown as
      // removal.
      progress_->Show(lParam == daBack ? L"Writing the backup of the selected entries..."
                                       : L"Removing the selected entries...");
    } else if (wParam == CLEAN_FINISHED) {
      progress_->Clear();
    }
  }
  return 0;
}

void FindingCollector::ShowScan(bool now) {
  // With 3 categories, the second begun, 1200 keys and 4 findings, the line reads "Scanning <name>
  // (2/3): 1200 keys, 4 found".
  const std::wstring text = L"Scanning " + category_ + L" (" + std::to_wstring(categoriesBegun_) + L"/" +
                            std::to_wstring(categories_) + L"): " + std::to_wstring(GetKeyCount()) + L" keys, " +
                            std::to_wstring(findings.size()) + L" found";
  if (now) {
    progress_->Show(text);
  } else {
    progress_->ShowThrottled(text);
  }
}

std::wstring DataFolder(const CliArguments& args, const RegistrySource& source) {
  // --data-dir wins, with a trailing separator added; otherwise ChooseAutoModeDataFolder picks a
  // folder from the program folder and the host's application-data folder.
  if (!args.dataDir.empty()) return WithTrailingSeparator(args.dataDir);
  const TDataFolder chosen = ChooseAutoModeDataFolder(ProgramFolder(), source.hostAppData);
  return chosen.DataPath;
}

void LoadEnglish() {
  const wchar_t sep = platform::HostFiles().Separator();
  LoadLanguageFile(ProgramFolder() + L"Languages" + sep + L"English.ini");
}

// The scan's settings from the data folder's configuration and the
// command line.
TConfig ScanConfig(const CliArguments& args, const std::wstring& dataPath, std::vector<TEntry>& rows) {
  TConfig config;
  config.Path = ProgramFolder();
  config.DataPath = dataPath;
  config.ConfigFile = dataPath + L"Config.ini";
  config.ThreadMode = false;
  config.ScanLevel = args.level;
  TMemIniFile& ini = ConfigObject(config.ConfigFile);
  const std::wstring backup = ini.ReadString(L"General", L"BackupPath", L"");
  // The backup folder is --backup-dir, else BackupPath in Config.ini's General section, else
  // DefaultBackupDir of the data folder.
  config.BackupDir = !args.backupDir.empty() ? WithTrailingSeparator(args.backupDir)
                     : backup.empty()        ? DefaultBackupDir(dataPath)
                                             : WithTrailingSeparator(backup);
  // There is one row per category, indexed by its ordinal, so ScanTypes can hold pointers to
  // rows[c].
  rows.assign(kScanTypeCount, TEntry{});
  for (int i = 0; i < kScanTypeCount; ++i) {
    rows[i].ScanID = static_cast<TScanType>(i);
    rows[i].Section = ScanCategoryInfo(rows[i].ScanID)->typeKey;
  }
  // Categories from the command line replace the configuration. Otherwise the true entries of the
  // Type section are used, and when none is true, every category except the two ordinals named by
  // the constants above.
  if (!args.categories.empty()) {
    for (const TScanType c : args.categories) config.ScanTypes.push_back(&rows[static_cast<std::size_t>(c)]);
  } else {
    for (auto& row : rows) {
      if (ini.ReadBool(L"Type", row.Section, false)) config.ScanTypes.push_back(&row);
    }
    if (config.ScanTypes.empty()) {
      for (auto& row : rows) {
        const int ordinal = static_cast<int>(row.ScanID);
        if (ordinal != kIeUrlHistory && ordinal != kEmptyKey) config.ScanTypes.push_back(&row);
      }
    }
  }
  // The warning checks only the patterns read from the file, before the --exclude patterns are
  // appended.
  ReadExclusionFile(config);
  WarnOfEveryLocationPatterns(dataPath, EveryLocationPatterns(config.ExList));
  config.ExList.insert(config.ExList.end(), args.excludes.begin(), args.excludes.end());
  // --all-users and --users take effect only for an administrator; otherwise the config keeps its
  // defaults.
  if (IsAdmin()) {
    config.AllUsers = args.allUsers;
    config.UsersList = args.users;
  }
  return config;
}

void WarnOfEveryLocationPatterns(const std::wstring& dataPath, const std::vector<std::wstring>& patterns) {
  for (const std::wstring& pattern : patterns) {
    Print(stderr, L"kelvara-cli: warning: " + dataPath + kExclusionFileName + L": the pattern " +
                      ShownPattern(pattern) + L" matches every location and hides every finding\n");
  }
}

std::wstring OutOfMemoryText(TScanType lost) {
  // _None names no category, which gives "out of memory; the scan is incomplete".
  const std::wstring where = lost == _None ? L"" : L" while scanning " + GetScanTypeName(lost);
  return L"out of memory" + where + L"; the scan is incomplete";
}

}  // namespace kelvara::cli
