// The worker that creates a restore point or restores the system to one
// while the calling window shows its busy hint. Its last act is always the
// close request to the hint (WM_CLOSE with the error code and 12345), also
// when the work raised, since the hint's modal loop waits for nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "scanner/uDefines.h"

namespace kelvara {

enum TWorkType { wtCreate, wtRestore };

inline constexpr std::uint32_t WM_CLOSE_HINT = 0x0010;  // WM_CLOSE
inline constexpr std::intptr_t kHintCloseMark = 12345;

class TSystemRestoreWorker {
 public:
  TSystemRestoreWorker(TWorkType workType, std::wstring pointName, TMessageTarget* showWin, std::int64_t seqnum);
  TSystemRestoreWorker(const TSystemRestoreWorker&) = delete;
  TSystemRestoreWorker& operator=(const TSystemRestoreWorker&) = delete;
  ~TSystemRestoreWorker();

  void Start();
  void Execute();
  [[nodiscard]] std::int32_t ErrorCode() const { return fErrorCode; }

 private:
  TWorkType fWorkType;
  std::int64_t fseqnum;
  TMessageTarget* fShowWin;
  std::int32_t fErrorCode = -1;
  std::wstring FPointName;
  std::thread fThread;
};

}  // namespace kelvara
