/*
 * Wraps one process-wide TRegScanner behind free functions. SetupScanner creates the scanner on
 * first use and copies a configuration into it. StartScan and StopScan act only in fitting job
 * states. The getters read the scanner's counters, current key and current finding. While no
 * scanner exists, because SetupScanner has not run or FreeScanner destroyed it, every call does
 * nothing or returns a neutral value (SStop, 0, empty, false).
 */
#include "scanner/RegScannerExport.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/Text.h"
#include "sysutil/AdminFlag.h"

namespace kelvara {
namespace {

// The static holds an empty pointer until SetupScanner fills it, so Scanner() is nullptr before
// that.
std::unique_ptr<TRegScanner>& ScannerInstance() {
  static std::unique_ptr<TRegScanner> scanner;
  return scanner;
}

bool ListHas(const std::vector<std::wstring>& list, const std::wstring& name) {
  return std::any_of(list.begin(), list.end(), [&](const std::wstring& s) { return SameText(s, name); });
}

}  // namespace

TRegScanner* Scanner() { return ScannerInstance().get(); }

bool SetupScanner(const TConfig& config) {
  for (auto& user : UserList()) {
    // The current user's profile keeps its Checked flag untouched.
    if (user.IsCurUser) continue;
    // A profile is checked when AllUsers is set or its name is in UsersList, compared with
    // SameText.
    user.Checked = config.AllUsers || ListHas(config.UsersList, user.UserName);
  }
  LoadUserHives();
  auto& scanner = ScannerInstance();
  // An existing scanner is reused, and every setting below overwrites the one from the previous
  // setup.
  if (!scanner) scanner = std::make_unique<TRegScanner>();
  scanner->SetThreaded(config.ThreadMode);
  scanner->SetIsAdmin(IsAdmin());
  try {
    // Clearing first keeps categories from an earlier setup from piling up; null entries in
    // ScanTypes are skipped.
    scanner->ClearScanType();
    for (const TEntry* entry : config.ScanTypes) {
      if (entry != nullptr) scanner->AddScanType(entry->ScanID);
    }
    scanner->SetScanLevel(config.ScanLevel);
    scanner->SetParWin(config.ParWinHandle);
    scanner->SetExcluded(config.ExList);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return false;
  }
  return true;
}

void StartScan() {
  TRegScanner* s = Scanner();
  if (s == nullptr) return;
  const TJobStatus status = s->Status();
  // A call while the scan is busy or paused does nothing.
  if (status == SStop || status == SAborted) s->Start();
}

void StopScan() {
  TRegScanner* s = Scanner();
  if (s == nullptr) return;
  const TJobStatus status = s->Status();
  if (status == SBusy || status == SPause) s->Stop(false);
}

TJobStatus GetScanStatus() {
  const TRegScanner* s = Scanner();
  return s == nullptr ? SStop : s->Status();
}

bool GetScanOutOfMemory(TScanType& lost) {
  const TRegScanner* s = Scanner();
  if (s == nullptr || !s->RanOutOfMemory()) return false;
  lost = s->LostCategory();
  return true;
}

std::int32_t GetKeyCount() {
  const TRegScanner* s = Scanner();
  if (s == nullptr) return 0;
  const std::int64_t n = s->KeyCount();
  if (n < 0) return 0;
  // Negative counts become 0, and large ones saturate: 5,000,000,000 becomes 2147483647.
  return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

std::wstring GetCurKey() {
  const TRegScanner* s = Scanner();
  return s == nullptr ? std::wstring() : s->CurKey();
}

std::int32_t GetScanProgress() {
  const TRegScanner* s = Scanner();
  if (s == nullptr) return 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(s->StepCount(), 0, INT32_MAX));
}

void GetCurData(TResultData* record) {
  const TRegScanner* s = Scanner();
  if (record == nullptr || s == nullptr) return;
  const TResultData& d = s->CurData();
  record->RegData = d.RegData;
  record->SafeToFix = d.SafeToFix;
  record->ScanSection = d.ScanSection;
  record->ErrorMsg = d.ErrorMsg;
  record->User = d.User;
  // Unsafe findings therefore start unchecked.
  record->Checked = d.SafeToFix;
}

// Afterwards Scanner() is nullptr and the getters return their defaults until SetupScanner runs
// again.
void FreeScanner() { ScannerInstance().reset(); }

}  // namespace kelvara
