/*
 * Runs one System Restore job (creating a point, or restoring to one) on its own thread and
 * reports the result, 0 or -1, to a message target. Start launches Execute on that thread, and the
 * destructor joins it.
 */
#include "repair/SystemRestoreWorker.h"

#include <utility>

#include "repair/USysRestoreFuns.h"

namespace kelvara {

TSystemRestoreWorker::TSystemRestoreWorker(TWorkType workType, std::wstring pointName, TMessageTarget* showWin,
                                           std::int64_t seqnum)
    : fWorkType(workType), fseqnum(seqnum), fShowWin(showWin), FPointName(std::move(pointName)) {}

TSystemRestoreWorker::~TSystemRestoreWorker() {
  if (fThread.joinable()) fThread.join();
}

void TSystemRestoreWorker::Start() {
  fThread = std::thread([this] { Execute(); });
}

void TSystemRestoreWorker::Execute() {
  fErrorCode = -1;
  try {
    if (fWorkType == wtRestore) {
      fErrorCode = RestoreSystemToPoint(fseqnum) ? 0 : -1;
    } else {
      std::wstring status;
      if (!IsSystemRestoreEnabled(status)) EnableSystemRestore(L"", true);
      fErrorCode = CreateSystemRestorePoint(FPointName, 0, 100) ? 0 : -1;
    }
  } catch (...) {
    fErrorCode = -1;
  }
  // This is sent after the try block, so the target hears back even when the work threw.
  if (fShowWin != nullptr) fShowWin->Send(WM_CLOSE_HINT, static_cast<std::uintptr_t>(fErrorCode), kHintCloseMark);
}

}  // namespace kelvara
