#include "cli/CleanCommand.h"

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/HiveWriteBack.h"
#include "cli/OutputCheck.h"
#include "cli/ProgressLine.h"
#include "cli/ScanSettings.h"
#include "config/ConfigObject.h"
#include "config/DateTime.h"
#include "config/MemIniFile.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegSnapshot.h"
#include "repair/BackupName.h"
#include "repair/FixScript.h"
#include "repair/RegCleanerExport.h"
#include "scanner/RegScannerExport.h"

namespace kelvara::cli {
namespace {

// A finding's location and what its fix removes: the identity by which a
// failed removal is kept out of the later rounds' selections.
using Location = std::tuple<platform::HKey, std::wstring, std::wstring, int>;

Location LocationOf(const TResultData& finding) {
  const TRegData& r = finding.RegData;
  return {r.root, UpperCase(r.key), UpperCase(r.value), static_cast<int>(r.RemoveType)};
}

std::vector<const TResultData*> View(const std::vector<std::unique_ptr<TResultData>>& findings) {
  std::vector<const TResultData*> out;
  out.reserve(findings.size());
  for (const auto& f : findings) out.push_back(f.get());
  return out;
}

// Every output of the clean, checked before anything is removed or
// recorded. False with the message printed.
bool CheckOutputs(const CliArguments& args, const RegistrySource& source, const std::wstring& dataPath,
                  const TConfig& config) {
  std::wstring error;
  // A configuration that could not be read is never replaced, so the
  // clean's record of its backup could not be kept: nothing is removed.
  const std::wstring& configError = ConfigObject(config.ConfigFile).LoadError();
  if (!configError.empty()) {
    Print(stderr, L"kelvara-cli: " + config.ConfigFile + L" cannot be read (" + configError +
                      L") and would not record the clean's backup; nothing was removed\n");
    return false;
  }
  bool ok = PrepareOutputFolder(dataPath, error);
  if (ok && !args.noBackup) ok = PrepareOutputFolder(config.BackupDir, error);
  if (ok && !args.fixScript.empty()) ok = CheckOutputFile(args.fixScript, error);
  if (ok && !args.outFile.empty() && source.snapshot) ok = CheckOutputFile(args.outFile, error);
  if (!ok) {
    Print(stderr, L"kelvara-cli: " + error + L"; nothing was removed\n");
    return false;
  }
  return CheckHivesReplaceable(source, L"nothing was removed");
}

}  // namespace

int CleanCommand(const CliArguments& args, const RegistrySource& source) {
  const std::wstring dataPath = DataFolder(args, source);
  std::vector<TEntry> rows;
  TConfig config = ScanConfig(args, dataPath, rows);
  if (!CheckOutputs(args, source, dataPath, config)) return kExitBadInput;

  ProgressLine progress(stderr, platform::HostFiles().IsErrorStreamTerminal());
  const int maxCleans = args.untilStable ? args.maxRounds : 1;
  CleanSummary summary;
  std::vector<std::unique_ptr<TResultData>> kept;  // the findings of every round
  std::vector<const TResultData*> removed;         // in the order they were removed
  std::set<Location> failed;
  std::wstring lastBackup;
  bool stable = false;
  bool outOfMemory = false;
  for (int round = 1;; ++round) {
    FindingCollector collector(progress, config.ScanTypes.size());
    config.ParWinHandle = &collector;
    if (!SetupScanner(config)) {
      Print(stderr, L"kelvara-cli: the scanner could not take the categories or exclusions\n");
      return kExitUsage;
    }
    StartScan();
    if (TScanType lost = _None; GetScanOutOfMemory(lost)) {
      // An incomplete scan selects nothing: the round's findings are not
      // shown as a result and nothing of it is removed.
      Print(stderr, L"kelvara-cli: " + OutOfMemoryText(lost) +
                        (round == 1 ? std::wstring(L"; nothing was removed\n")
                                    : L"; the clean ended after round " + std::to_wstring(round - 1) + L"\n"));
      if (round == 1) return kExitBadInput;
      outOfMemory = true;
      break;
    }
    std::vector<TResultData*> entries;
    for (auto& f : collector.findings) {
      f->Checked = (args.all || f->SafeToFix) && failed.count(LocationOf(*f)) == 0;
      if (f->Checked) entries.push_back(f.get());
    }
    if (args.untilStable && !args.json) Print(stdout, L"Round " + std::to_wstring(round) + L"\n");
    if (args.json) {
      PrintFindingsJson(View(collector.findings));
    } else {
      PrintFindingsTable(View(collector.findings));
    }
    CleanRound result;
    result.findings = static_cast<int>(collector.findings.size());
    result.selected = static_cast<int>(entries.size());
    // A scan that selects nothing ends the clean; so does the scan after
    // the last clean allowed, which only tells whether it became stable.
    if (entries.empty() || round > maxCleans) {
      stable = entries.empty();
      if (round == 1 && !args.json) PrintCleanTable(result);
      summary.Add(result);
      break;
    }
    const TDateTime started = Now();
    SetupCleaner(&collector, dataPath, config.BackupDir, !args.noBackup, false, entries);
    StartClean();
    TCleanKeyInfo info;
    GetDelInfo(info);
    result.total = info.TotalKeys;
    result.safe = info.SafeKeys;
    result.unsafe = info.UnSafeKeys;
    result.failed = info.FailRemove;
    GetFailList(result.failures);
    const std::wstring backupName = GetBackupFile();
    const bool backupFailed = !args.noBackup && backupName.empty();
    if (!args.noBackup && !backupFailed) result.backup = config.BackupDir + backupName + L".reg";
    if (backupFailed) {
      Print(stderr, L"kelvara-cli: no backup could be written, nothing was removed: " + GetBackupError() + L"\n");
    } else {
      // Only a clean that ran is recorded: one stopped by its backup
      // removed nothing.
      TMemIniFile& ini = ConfigObject(config.ConfigFile);
      if (!result.backup.empty()) ini.WriteInteger(L"RestoreData", backupName, result.total);
      ini.WriteFloatDate(L"Clean", L"LastTime", started);
      platform::HostFileError saveError;
      if (!SaveConfigObject(saveError)) {
        Print(stderr, L"kelvara-cli: " + config.ConfigFile + L": " + saveError.message + L"\n");
      }
    }
    const std::vector<const TResultData*> removedNow = Cleaner()->RemovedEntries();
    removed.insert(removed.end(), removedNow.begin(), removedNow.end());
    const std::set<const TResultData*> removedSet(removedNow.begin(), removedNow.end());
    for (const TResultData* entry : entries) {
      if (removedSet.count(entry) == 0) failed.insert(LocationOf(*entry));
    }
    if (!args.json) PrintCleanTable(result);
    summary.Add(result);
    lastBackup = backupName;
    for (auto& f : collector.findings) kept.push_back(std::move(f));
    if (!args.untilStable || backupFailed || removedNow.empty()) break;
  }
  if (args.json) {
    PrintCleanJson(summary, args.untilStable, stable);
  } else if (args.untilStable && !outOfMemory) {
    Print(stdout, stable ? L"Stable: the last scan selected nothing more to clean.\n"
                         : L"Not stable after " + std::to_wstring(maxCleans) + L" rounds.\n");
  }
  if (args.untilStable && !stable && !outOfMemory) {
    Print(stderr, L"kelvara-cli: the last scan still selected entries; run the clean again or raise --max-rounds\n");
  }

  // The hives get the removals once every round is done, each hive whole.
  if (const int code = WriteHivesBack(source, args.json); code != kExitDone) return code;
  // The fix script replays the removals in their order; it holds only what
  // was removed, after its backup was written.
  if (!args.fixScript.empty()) {
    std::wstring error;
    if (!WriteFixScript(args.fixScript, {removed.rbegin(), removed.rend()}, error)) {
      Print(stderr, L"kelvara-cli: " + error + L"\n");
      return kExitBadInput;
    }
  }
  if (!args.outFile.empty() && source.snapshot) {
    std::wstring error;
    if (!SaveRegistrySnapshot(args.outFile, error)) {
      Print(stderr, L"kelvara-cli: " + error + L"\n");
      return kExitBadInput;
    }
  }
  if (outOfMemory) return kExitBadInput;
  return summary.failed > 0 ? kExitRemovalFailures : kExitDone;
}

}  // namespace kelvara::cli
