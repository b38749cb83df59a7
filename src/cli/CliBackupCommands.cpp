/*
 * Runs the backup commands: full registry backups and restores through TBackThread, the list of
 * backups and restore points, and the creation or listing of System Restore points. The backup
 * folder comes from --backup-dir, then the BackupPath setting in the data folder's Config.ini,
 * then the default folder. The list reuses the restore window's logic, with CliRestoreView
 * standing in for its view, and prints its rows as tab-separated text or as one JSON object per
 * line. Failures go to stderr and map to the CLI exit codes.
 */
#include "cli/CliBackupCommands.h"

#include <cstdio>

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/JsonText.h"
#include "cli/ScanSettings.h"
#include "config/ConfigObject.h"
#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegSnapshot.h"
#include "repair/BackupName.h"
#include "repair/FullBackup.h"
#include "repair/USysRestoreFuns.h"
#include "shell/uRestore.h"

namespace kelvara::cli {
namespace {

// A given --backup-dir wins; otherwise an empty or missing General/BackupPath falls back to
// DefaultBackupDir for the data folder. Both the given and the configured path get a trailing
// separator.
std::wstring BackupFolder(const CliArguments& args, const std::wstring& dataPath) {
  if (!args.backupDir.empty()) return WithTrailingSeparator(args.backupDir);
  const std::wstring configured = ConfigObject(dataPath + L"Config.ini").ReadString(L"General", L"BackupPath", L"");
  return configured.empty() ? DefaultBackupDir(dataPath) : WithTrailingSeparator(configured);
}

// Writes one narrow JSON line to stdout with its newline; text rows use the wide Print instead.
void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

// The restore window without a window: rows are kept, questions answered
// No, restore-point messages handled at once.
class CliRestoreView final : public TRestoreView, public TMessageTarget {
 public:
  void FillRegistryList(const std::vector<TRestoreRow>&) override {}
  void FillSystemList(const std::vector<TRestoreRow>&) override {}
  void ShowBusyPanel(bool) override {}
  void EnableRestoreRemove(bool) override {}
  void ShowInformation(const std::wstring&) override {}
  void ShowError(const std::wstring& text) override { Print(stderr, L"kelvara-cli: " + text + L"\n"); }
  // Every confirmation is answered No, so no step that asks the user goes ahead from this view.
  bool AskConfirmation(const std::wstring&) override { return false; }
  void Hide() override {}
  void ShowAgain() override {}
  void Close() override {}
  void RunFullRestore(const std::wstring&, const std::wstring&) override {}
  // A system restore is never started from here; -1 is returned in its place.
  std::int32_t RunSystemRestore(std::int64_t) override { return -1; }
  TMessageTarget& ThreadTarget() override { return *this; }
  // Forwards to the restore window, so `window` must be set before the window sends anything
  // through this view.
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    return window->Send(message, wParam, lParam);
  }
  TFrmRestore* window = nullptr;
};

// Calls Execute directly on the calling thread and checks the result when it returns; a failure
// prints the thread's error text and gives exit code 1 (kExitRemovalFailures).
int RunBackThread(TBackThread& thread) {
  thread.Execute();
  if (!thread.Succeeded()) {
    Print(stderr, L"kelvara-cli: " + thread.ErrorText() + L"\n");
    return kExitRemovalFailures;
  }
  return kExitDone;
}

}  // namespace

int FullBackupCommand(const CliArguments& args, const RegistrySource& source) {
  const std::wstring dataPath = DataFolder(args, source);
  // The last argument is true only for the live registry, not for a snapshot.
  TBackThread thread(BackupFolder(args, dataPath), NewBackupName(), true, nullptr, !source.snapshot);
  const int code = RunBackThread(thread);
  if (code == kExitDone) Print(stdout, L"Backed up the registry to " + thread.ArchivePath() + L"\n");
  return code;
}

int FullRestoreCommand(const std::wstring& archive, const CliArguments& args, const RegistrySource& source) {
  // A missing archive is reported as bad input (exit 3) before any thread is created.
  if (!platform::HostFiles().FileExists(archive)) {
    Print(stderr, L"kelvara-cli: the backup \"" + archive + L"\" does not exist\n");
    return kExitBadInput;
  }
  TBackThread thread(L"", archive, false, nullptr, !source.snapshot);
  const int code = RunBackThread(thread);
  if (code != kExitDone) return code;
  Print(stdout, L"Restored " + archive + L"\n");
  // With a snapshot, --out saves the restored snapshot; with the live registry it is not used
  // here. A failed save returns bad input even though "Restored" was already printed.
  if (!args.outFile.empty() && source.snapshot) {
    std::wstring error;
    if (!SaveRegistrySnapshot(args.outFile, error)) {
      Print(stderr, L"kelvara-cli: " + error + L"\n");
      return kExitBadInput;
    }
  }
  return kExitDone;
}

int BackupsCommand(const CliArguments& args, const RegistrySource& source) {
  const std::wstring dataPath = DataFolder(args, source);
  TMemIniFile& index = ConfigObject(dataPath + L"Config.ini");
  CliRestoreView view;
  TFrmRestore window(view, index, dataPath);
  // The view must point at the window before FormShow, because the window's messages reach it
  // through Send.
  view.window = &window;
  window.path = BackupFolder(args, dataPath);
  window.FormShow();
  // The rows are read only after the restore points have loaded, so the system rows are complete.
  window.WaitForRestorePoints();
  for (const TRestoreRow& row : window.RegistryRows()) {
    const TRestoreData& d = *row.record;
    if (args.json) {
      // Per-fix backups (bkAuto) are told apart from full ones; the time and the type text come
      // from the row's first two columns.
      PrintLine("{\"type\":\"backup\",\"file\":" + JsonString(d.FileName) +
                ",\"kind\":" + JsonString(d.BackupType == bkAuto ? L"per-fix" : L"full") +
                ",\"typeText\":" + JsonString(row.columns[1]) + ",\"problems\":" + std::to_string(d.Problems) +
                ",\"time\":" + JsonString(row.columns[0]) + "}");
    } else {
      Print(stdout, row.columns[0] + L"\t" + row.columns[1] + L"\t" + row.columns[2] + L"\t" + d.FileName + L"\n");
    }
  }
  for (const TRestoreRow& row : window.SystemRows()) {
    const TRestoreData& d = *row.record;
    if (args.json) {
      PrintLine("{\"type\":\"restore_point\",\"sequence\":" + std::to_string(d.SequenceNumber) +
                ",\"description\":" + JsonString(Trim(d.Dec)) + ",\"time\":" + JsonString(row.columns[0]) + "}");
    } else {
      Print(stdout, row.columns[0] + L"\t" + BackupTypeText(bkSys) + L"\t" + std::to_wstring(d.SequenceNumber) + L"\t" +
                        Trim(d.Dec) + L"\n");
    }
  }
  return kExitDone;
}

int RestorePointCommand(const CliArguments& args) {
  // Without System Restore support the command fails with exit code 1 before doing anything.
  if (!IsSystemRestoreSupported()) {
    Print(stderr,
          L"kelvara-cli: " +
              LangLookup(L"Message", L"NotSupportOS", L"The feature is not supported on this operating system.") +
              L"\n");
    return kExitRemovalFailures;
  }
  if (args.restorePointAction == L"list") {
    std::vector<TRestorePointInfo> points;
    // Any points returned are printed even when listing failed; the failure is reported afterwards
    // and the exit code is then 1.
    const bool listed = ListRestorePoints(points);
    for (const auto& p : points) {
      if (args.json) {
        PrintLine("{\"type\":\"restore_point\",\"sequence\":" + std::to_string(p.SequenceNumber) + ",\"description\":" +
                  JsonString(Trim(p.Description)) + ",\"time\":" + JsonString(FormatDateText(p.CreationTime)) + "}");
      } else {
        Print(stdout, FormatDateText(p.CreationTime) + L"\t" + std::to_wstring(p.SequenceNumber) + L"\t" +
                          Trim(p.Description) + L"\n");
      }
    }
    if (!listed) Print(stderr, L"kelvara-cli: System Restore could not list its restore points\n");
    return listed ? kExitDone : kExitRemovalFailures;
  }
  if (!LoadSrClient()) {
    Print(stderr,
          L"kelvara-cli: " + LangLookup(L"Message", L"RestorePointFail", L"Failure to create restore point.") + L"\n");
    return kExitRemovalFailures;
  }
  std::wstring status;
  // When System Restore is not enabled, enabling is tried and its result is not checked; if it did
  // not work, creating the point fails below.
  if (!IsSystemRestoreEnabled(status)) EnableSystemRestore(L"", true);
  if (!CreateSystemRestorePoint(kRestorePointDescription, 0, 100)) {
    Print(stderr, L"kelvara-cli: " + LangLookup(L"Message", L"RestorePointFail", L"Failure to create restore point.") +
                      LangLookup(L"Message", L"ErrorMsg", L"Error Message:") + L" " + GetRestoreStatusText(-1) + L"\n");
    return kExitRemovalFailures;
  }
  Print(stdout, LangLookup(L"Message", L"RestorePointDone", L"The restore point is created.") + L"\n");
  return kExitDone;
}

}  // namespace kelvara::cli
