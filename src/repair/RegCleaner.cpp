/*
 * Runs a clean in two phases, on the caller's thread or on a TCleanThread. RunBackup collects
 * every checked entry into one TCleanBackup and writes it under a freshly claimed name. RunRemoval
 * then removes each checked entry, or, when the backup failed, only records each one as failed.
 * Both phases walk fEntriesList from last to first. The worker writes the counters, lists, current
 * entry and backup name and error under fStateLock, and the owner's getters return copies taken
 * under that lock. Run catches every exception, so Finish clears fBusy and sends CLEAN_FINISHED at
 * the end of every run.
 */
#include "repair/RegCleaner.h"

#include "platform/Platform.h"
#include "registry/RegPaths.h"
#include "repair/BackupName.h"
#include "repair/CleanBackup.h"
#include "repair/CleanThread.h"
#include "repair/EntryRemoval.h"
#include "repair/ErrorLog.h"

namespace kelvara {
namespace {

// Empty stays empty. On a platform whose separator is a backslash, a trailing '/' also counts, so
// "C:\Bak/" is kept as it is.
std::wstring WithTrailingSeparator(const std::wstring& path) {
  if (path.empty()) return path;
  const wchar_t separator = platform::HostFiles().Separator();
  const wchar_t last = path.back();
  if (last == separator || (separator == L'\\' && last == L'/')) return path;
  return path + separator;
}

// Removes only one trailing backslash, so that failure texts do not end in a separator.
std::wstring WithoutTrailingBackslash(const std::wstring& key) {
  if (!key.empty() && key.back() == L'\\') return key.substr(0, key.size() - 1);
  return key;
}

}  // namespace

TRegCleaner::TRegCleaner() = default;

TRegCleaner::~TRegCleaner() {
  // Stops the removal loop at its next entry, then destroys the worker.
  fAborted = true;
  fCleanThread.reset();
}

// Returns a copy, so the owner gets a consistent snapshot while the worker keeps counting.
TCleanKeyInfo TRegCleaner::DelInfo() const {
  const std::lock_guard lock(fStateLock);
  return fDelInfo;
}

std::vector<std::wstring> TRegCleaner::FailList() const {
  const std::lock_guard lock(fStateLock);
  return FFailList;
}

TRegData TRegCleaner::CurEntry() const {
  const std::lock_guard lock(fStateLock);
  return fCurEntry;
}

std::wstring TRegCleaner::BackupFile() const {
  const std::lock_guard lock(fStateLock);
  return fFileName;
}

std::wstring TRegCleaner::BackupError() const {
  const std::lock_guard lock(fStateLock);
  return fBackupError;
}

std::vector<const TResultData*> TRegCleaner::RemovedEntries() const {
  const std::lock_guard lock(fStateLock);
  return fRemoved;
}

void TRegCleaner::SetBackupPath(const std::wstring& path) { fBackupPath = WithTrailingSeparator(path); }

void TRegCleaner::SetCurEntry(const TRegData& location) {
  const std::lock_guard lock(fStateLock);
  fCurEntry = location;
}

// An old worker is let go before the new one starts, because it may still be returning from its
// CLEAN_FINISHED. Without threading, the whole clean, including CLEAN_FINISHED, runs before
// Execute returns.
void TRegCleaner::Execute() {
  if (fBusy.load()) return;
  if (fCleanThread) {
    fCleanThread->Detach();
    fCleanThread.reset();
  }
  fAborted = false;
  fCurProcessCount = 0;
  {
    const std::lock_guard lock(fStateLock);
    fDelInfo = TCleanKeyInfo{};
    fRemoved.clear();
  }
  fAppPath = WithTrailingSeparator(fAppPath);
  fBackupPath = WithTrailingSeparator(fBackupPath);
  fBusy = true;
  Notify(CLEAN_STARTED, 0);
  if (!fThreaded) {
    Run();
    return;
  }
  try {
    fCleanThread = std::make_unique<TCleanThread>(*this);
    fCleanThread->Start();
  } catch (...) {
    // If the worker cannot be made or started, Finish still clears fBusy and sends CLEAN_FINISHED
    // before the exception goes on.
    fCleanThread.reset();
    Finish();
    throw;
  }
}

void TRegCleaner::Run() {
  try {
    // A Stopped backup passes false here; RunRemoval then sees fAborted at its first entry and
    // removes and records nothing.
    const TBackupResult backup = fCreateData ? RunBackup() : TBackupResult::Written;
    RunRemoval(backup == TBackupResult::Failed);
  } catch (...) {
    // Whatever failed, the owner waits for CLEAN_FINISHED.
  }
  Finish();
}

TRegCleaner::TBackupResult TRegCleaner::RunBackup() {
  fDelAction = daBack;
  Notify(CLEAN_ACTION, daBack);
  {
    const std::lock_guard lock(fStateLock);
    // Cleared first, so a failed or stopped backup leaves BackupFile empty rather than showing the
    // previous run's name.
    fFileName.clear();
    fBackupError.clear();
  }
  std::wstring why;
  if (!PrepareBackupFolder(fBackupPath, why)) return BackupFailed(why);
  const std::wstring name = ClaimBackupName(fBackupPath, L".reg");
  const std::wstring fileName = fBackupPath + name + L".reg";
  TCleanBackup backup;
  for (auto it = fEntriesList.rbegin(); it != fEntriesList.rend(); ++it) {
    if (fAborted.load()) {
      // The claimed file is deleted so that a partial backup never remains under a backup name.
      platform::HostFiles().ForceDeleteFile(fileName);
      return TBackupResult::Stopped;
    }
    const TResultData* entry = *it;
    if (entry == nullptr || !entry->Checked) continue;
    SetCurEntry(entry->RegData);
    backup.Add(entry->RegData);
  }
  if (!backup.Write(fileName, why)) {
    // No empty file of a claimed name is left to pass for a backup.
    platform::HostFiles().ForceDeleteFile(fileName);
    return BackupFailed(why);
  }
  const std::lock_guard lock(fStateLock);
  // Stored only after Write succeeds, without the folder or the ".reg" extension.
  fFileName = name;
  return TBackupResult::Written;
}

TRegCleaner::TBackupResult TRegCleaner::BackupFailed(const std::wstring& why) {
  const std::lock_guard lock(fStateLock);
  fBackupError = why;
  return TBackupResult::Failed;
}

void TRegCleaner::RunRemoval(bool backupFailed) {
  fDelAction = daClean;
  {
    const std::lock_guard lock(fStateLock);
    FFailList.clear();
  }
  Notify(CLEAN_ACTION, daClean);
  for (auto it = fEntriesList.rbegin(); it != fEntriesList.rend(); ++it) {
    // The stop request is honoured only if the backup succeeded. After a failed backup every
    // checked entry is still counted and listed as failed.
    if (!backupFailed && fAborted.load()) break;
    const TResultData* entry = *it;
    if (entry == nullptr || !entry->Checked) continue;
    SetCurEntry(entry->RegData);
    ++fCurProcessCount;
    {
      const std::lock_guard lock(fStateLock);
      // Counted before the attempt, so TotalKeys includes both failures and removals.
      ++fDelInfo.TotalKeys;
    }
    bool removed = false;
    if (!backupFailed) {
      try {
        removed = RemoveRegEntry(entry->RegData);
      } catch (...) {
        removed = false;
      }
    }
    if (!removed) {
      RecordFailure(entry->RegData, backupFailed);
      continue;
    }
    const std::lock_guard lock(fStateLock);
    // SafeToFix decides which counter a successful removal goes to.
    ++(entry->SafeToFix ? fDelInfo.SafeKeys : fDelInfo.UnSafeKeys);
    fRemoved.push_back(entry);
  }
}

void TRegCleaner::RecordFailure(const TRegData& location, bool backupFailed) {
  const bool isValue = location.RemoveType == rfValue;
  // A key loses one trailing backslash, while a value's key is used exactly as given.
  const std::wstring keyText =
      RootKeyToName(location.root) + L"\\" + (isValue ? location.key : WithoutTrailingBackslash(location.key));
  std::wstring reason = isValue ? kRemoveValueFailed : kRemoveKeyFailed;
  {
    const std::lock_guard lock(fStateLock);
    ++fDelInfo.FailRemove;
    // A value with an empty name is listed in FailList as its key alone, while the log text always
    // appends "\" and the value name.
    FFailList.push_back(isValue && !location.value.empty() ? keyText + L"\\" + location.value : keyText);
    // fBackupError is read under the lock that guards it.
    if (backupFailed) reason += L" Nothing was removed because the backup failed: " + fBackupError;
  }
  // Without AppPath no log is written, but the failure is still counted and listed.
  if (fAppPath.empty()) return;
  // A log that cannot be written loses only its record; the clean goes on.
  platform::HostFileError ignored;
  AppendErrorLog(fAppPath + kErrorLogName, isValue ? keyText + L"\\" + location.value : keyText, reason, ignored);
}

void TRegCleaner::Finish() {
  // fBusy is cleared before CLEAN_FINISHED is sent, so the handler sees the clean as over and can
  // start the next one.
  fBusy = false;
  Notify(CLEAN_FINISHED, 0);
}

void TRegCleaner::Notify(std::uintptr_t code, std::intptr_t lParam) {
  if (fParWin == nullptr) return;
  try {
    // Any exception from the handler is swallowed here.
    fParWin->Send(WM_REGCLEAN, code, lParam);
  } catch (...) {
    // A handler's failure must not end the worker or leave the run busy.
  }
}

}  // namespace kelvara
