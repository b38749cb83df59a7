/*
 * Dispatches one kelvara-cli run. The update-check, news, schedule and portable commands go
 * straight to their own parsers. Every other command is parsed into CliArguments, gets its
 * registry source installed and English strings loaded, and then runs. Scan and auto are
 * implemented here: scan gathers findings through FindingCollector and prints them as a table or
 * as JSON, while auto drives the automatic-run form through CliAutoRunView and waits for it to
 * close. The engines are freed after each command the switch runs, and RunCli turns an
 * out-of-memory exception into exit code 3.
 */
#include "cli/CliCommands.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

#include "ProgramVersion.h"
#include "autoclean/UAutoRun.h"
#include "cli/CleanCommand.h"
#include "cli/CliArguments.h"
#include "cli/CliBackupCommands.h"
#include "cli/CliOutput.h"
#include "cli/HiveWriteBack.h"
#include "cli/OnlineCommands.h"
#include "cli/PortableCommand.h"
#include "cli/ProgressLine.h"
#include "cli/RegistrySource.h"
#include "cli/RestoreCommand.h"
#include "cli/ScanSettings.h"
#include "cli/ScheduleCommand.h"
#include "cli/TuneupCommand.h"
#include "config/ConfigObject.h"
#include "config/DataFolders.h"
#include "config/DateTime.h"
#include "config/ExclusionFile.h"
#include "config/LangLookup.h"
#include "config/MemIniFile.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegImport.h"
#include "registry/RegPaths.h"
#include "registry/RegSnapshot.h"
#include "repair/BackupRestore.h"
#include "repair/FixScript.h"
#include "repair/RegCleanerExport.h"
#include "scanner/RegScannerExport.h"
#include "scanner/ScanCategories.h"
#include "sysutil/AdminFlag.h"

namespace kelvara::cli {
namespace {

// Returns non-owning pointers into `findings`, which must outlive the returned vector.
std::vector<const TResultData*> View(const std::vector<std::unique_ptr<TResultData>>& findings) {
  std::vector<const TResultData*> out;
  out.reserve(findings.size());
  for (const auto& f : findings) out.push_back(f.get());
  return out;
}

int Scan(const CliArguments& args, const RegistrySource& source) {
  const std::wstring dataPath = DataFolder(args, source);
  std::vector<TEntry> rows;
  TConfig config = ScanConfig(args, dataPath, rows);
  ProgressLine progress(stderr, platform::HostFiles().IsErrorStreamTerminal());
  FindingCollector collector(progress, config.ScanTypes.size());
  // The collector receives the scanner's notifications through ParWinHandle and drives the
  // progress line.
  config.ParWinHandle = &collector;
  if (!SetupScanner(config)) {
    Print(stderr, L"kelvara-cli: the scanner could not take the categories or exclusions\n");
    return kExitUsage;
  }
  StartScan();
  // Findings gathered before memory ran out are still printed, but the exit code is then 3 instead
  // of 0.
  TScanType lost = _None;
  const bool outOfMemory = GetScanOutOfMemory(lost);
  const std::vector<const TResultData*> found = View(collector.findings);
  std::size_t safe = 0;
  for (const TResultData* f : found) safe += f->SafeToFix ? 1 : 0;
  if (args.json) {
    PrintFindingsJson(found);
    PrintScanSummaryJson(found.size(), safe,
                         outOfMemory                   ? "out-of-memory"
                         : GetScanStatus() == SAborted ? "aborted"
                                                       : "finished");
  } else {
    PrintFindingsTable(found);
  }
  if (!outOfMemory) return kExitDone;
  Print(stderr, L"kelvara-cli: " + OutOfMemoryText(lost) + L"\n");
  return kExitBadInput;
}

// The automatic run on the command line: its notice becomes two lines of
// text, and closing ends the wait.
class CliAutoRunView final : public TAutoRunView {
 public:
  bool ShowTrayIcon() override { return true; }
  void SetTrayAnimation(bool) override {}
  void SetTrayHint(const std::wstring&) override {}
  bool IsFullScreenActive() override { return false; }
  void ShowNotice(std::int64_t total, std::int32_t cleaned) override {
    Print(stdout, LangLookup(L"AutoClean", L"Title", L"Congratulations!") + L"\n");
    Print(stdout, std::to_wstring(total) + L" " + LangLookup(L"AutoClean", L"ErrorsFound", L"errors found.") + L"\n");
    Print(stdout, std::to_wstring(cleaned) + L" " +
                      LangLookup(L"AutoClean", L"ErrorsFixed", L"errors have been cleaned.") + L"\n");
    noticeShown = true;
  }
  bool AskStopAndExit(const std::wstring&) override { return true; }
  void Close() override {
    std::lock_guard lock(mutex_);
    closed_ = true;
    closedSignal_.notify_all();
  }
  // Blocks until Close runs; the predicate handles spurious wake-ups and a Close that came before
  // the wait began.
  void WaitForClose() {
    std::unique_lock lock(mutex_);
    closedSignal_.wait(lock, [this] { return closed_; });
  }
  // Set by ShowNotice and read only after WaitForClose; it stays false when no notice was shown.
  bool noticeShown = false;

 private:
  std::mutex mutex_;
  std::condition_variable closedSignal_;
  bool closed_ = false;
};

int Auto(const CliArguments& args, const RegistrySource& source) {
  if (!CheckHivesReplaceable(source, L"nothing was scanned or removed")) return kExitBadInput;
  CliAutoRunView view;
  TFrmAutoRun run(view, TAutoRunFolders{ProgramFolder(), source.hostAppData, args.dataDir});
  // Uses the switches of an automatic run: "-a", plus "-all" when --all is given.
  std::vector<std::wstring> arguments = {L"-a"};
  if (args.all) arguments.push_back(L"-all");
  run.FormCreate(arguments);
  WarnOfEveryLocationPatterns(run.Config().DataPath, run.EveryLocationExclusions());
  // Calls the timer step directly to start the run instead of waiting for a timer.
  run.tmr1Timer();
  if (run.SetupFailed()) {
    Print(stderr, L"kelvara-cli: the scanner could not take the categories or exclusions\n");
    return kExitUsage;
  }
  view.WaitForClose();
  // The engines' worker threads end right after their last notification.
  while (IsEngineBusy()) std::this_thread::yield();
  if (TScanType lost = _None; GetScanOutOfMemory(lost)) {
    Print(stderr, L"kelvara-cli: " + OutOfMemoryText(lost) + L"; nothing was removed\n");
    return kExitBadInput;
  }
  if (!view.noticeShown) Print(stdout, L"Nothing to clean: no finding was selected.\n");
  // Hive files are written back only after the run has ended and no out-of-memory occurred; a
  // failed write-back returns its own code.
  if (const int code = WriteHivesBack(source, false); code != kExitDone) return code;
  TCleanKeyInfo info;
  GetDelInfo(info);
  // Exit code 1 when any selected entry could not be removed.
  return info.FailRemove > 0 ? kExitRemovalFailures : kExitDone;
}

int Categories() {
  for (int i = 0; i < kScanTypeCount; ++i) {
    const auto type = static_cast<TScanType>(i);
    Print(stdout, std::wstring(ScanCategoryInfo(type)->typeKey) + L"\t" + GetScanTypeName(type) + L"\n");
  }
  return kExitDone;
}

int RunCommand(const std::vector<std::wstring>& argv) {
  // The online commands talk to a server and examine no registry.
  if (!argv.empty() && argv[0] == L"update-check") return RunUpdateCheck(argv);
  if (!argv.empty() && argv[0] == L"news") return RunNews(argv);
  if (!argv.empty() && argv[0] == L"schedule") return RunSchedule(argv);
  if (!argv.empty() && argv[0] == L"portable") return RunPortable(argv);
  std::wstring error;
  const std::optional<CliArguments> parsed = ParseArguments(argv, error);
  if (!parsed) {
    Print(stderr, L"kelvara-cli: " + error + L"\n" + UsageText());
    return kExitUsage;
  }
  const CliArguments& args = *parsed;
  if (args.command == Command::Help) {
    Print(stdout, UsageText());
    return kExitDone;
  }
  if (args.command == Command::Categories) return Categories();
  if (args.command == Command::Version) {
    Print(stdout, std::wstring(L"kelvara-cli ") + kVersionText + L"\n");
    return kExitDone;
  }
  if (args.command == Command::RestorePoint) {
    // restore-point installs a source of its own and prints none of that source's warnings.
    RegistrySource live;
    const int installed = InstallRegistrySource(args, live, error);
    if (installed != 0) {
      Print(stderr, L"kelvara-cli: " + error + L"\n");
      return installed;
    }
    LoadEnglish();
    return RestorePointCommand(args);
  }
  // Registry exports or single hives without --windows or a --drive give no system drive, which
  // scan, clean and auto need; restore, backup, backups and tuneup run without one.
  if ((!args.registryFiles.empty() || !args.hives.empty()) && args.windowsDir.empty() && args.drives.empty() &&
      args.command != Command::Restore && args.command != Command::Backup && args.command != Command::Backups &&
      args.command != Command::Tuneup) {
    Print(stderr, L"kelvara-cli: a snapshot needs its system drive: add --drive C=DIR\n");
    return kExitUsage;
  }
  RegistrySource source;
  const int installed = InstallRegistrySource(args, source, error);
  if (installed != 0) {
    Print(stderr, L"kelvara-cli: " + error + L"\n");
    return installed;
  }
  for (const std::wstring& warning : source.warnings) Print(stderr, L"kelvara-cli: warning: " + warning + L"\n");
  LoadEnglish();
  int code = kExitDone;
  switch (args.command) {
    case Command::Scan:
      code = Scan(args, source);
      break;
    case Command::Clean:
      code = CleanCommand(args, source);
      break;
    case Command::Restore:
      code = RestoreCommand(args, source);
      break;
    case Command::Auto:
      code = Auto(args, source);
      break;
    case Command::Backup:
      code = FullBackupCommand(args, source);
      break;
    case Command::Backups:
      code = BackupsCommand(args, source);
      break;
    case Command::Tuneup:
      code = TuneupCommand(args, source);
      break;
    // These commands already returned above, so their cases do nothing.
    case Command::Categories:
    case Command::Help:
    case Command::Version:
    case Command::RestorePoint:
      break;
  }
  // Runs after each command in the switch, whatever its exit code.
  FreeEngines();
  return code;
}

}  // namespace

int RunCli(const std::vector<std::wstring>& argv) {
  try {
    return RunCommand(argv);
  } catch (const std::bad_alloc&) {
    return OutOfMemoryExit();
  }
}

int OutOfMemoryExit() noexcept {
  std::fputs("kelvara-cli: out of memory; the command was stopped before its end\n", stderr);
  return kExitBadInput;
}

}  // namespace kelvara::cli
