#include "scanner/ScanThread.h"

#include <new>

#include "scanner/RegScanner.h"

namespace kelvara {

void TScanThread::Start() {
  fThread = std::thread([this] {
    try {
      Owner.RunScan();
    } catch (const std::bad_alloc&) {
      Owner.MarkOutOfMemory(_None);
    } catch (...) {
      // Any other failure outside the categories ends the scan like its end.
    }
    try {
      Owner.FinishScan();
    } catch (...) {
      // The owner could not take the end notice (its handler ran out of
      // memory); the final status is set already, and nothing may leave a
      // thread.
    }
  });
}

void TScanThread::Detach() {
  if (fThread.joinable()) fThread.detach();
}

TScanThread::~TScanThread() {
  if (!fThread.joinable()) return;
  if (fThread.get_id() == std::this_thread::get_id()) {
    fThread.detach();
  } else {
    fThread.join();
  }
}

}  // namespace kelvara
