/*
 * Provides base-class defaults: OpenForReading reads a whole file into memory after a size check
 * and serves it through WholeFileReader. LockFile retries TryLockFile with growing pauses until a
 * deadline and tells a busy lock from a hard failure.
 */
#include "platform/HostFilesApi.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace kelvara::platform {
namespace {

class WholeFileReader final : public HostFileReader {
 public:
  explicit WholeFileReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool Read(std::vector<std::uint8_t>& out, std::size_t count, std::size_t& got, HostFileError&) override {
    // At the end of the data, got is 0 and the read still succeeds.
    got = std::min(count, bytes_.size() - next_);
    out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(next_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(next_ + got));
    next_ += got;
    return true;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<HostFileReader> HostFilesApi::OpenForReading(const std::wstring& path, std::uint64_t sizeLimit,
                                                             HostFileError& error) {
  HostFileInfo info;
  // The limit applies only when the file's size is known and the path is not a folder; otherwise
  // ReadFile reports any error.
  if (GetFileInfo(path, info) && !info.isFolder && info.size > sizeLimit) {
    // The limit is shown in whole MB rounded down: 64 MiB shows "64 MB" and 1.5 MiB shows "1 MB".
    error = {true, path + L": the file is larger than " + std::to_wstring(sizeLimit >> 20) + L" MB"};
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes, error)) return nullptr;
  return std::make_unique<WholeFileReader>(std::move(bytes));
}

std::unique_ptr<HostFileLock> HostFilesApi::LockFile(const std::wstring& path, std::chrono::milliseconds wait,
                                                     HostFileError& error) {
  // Holders keep the lock for a read and a write of a small file, so the
  // first retries come quickly; later ones back off to spare the processor.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause(1);
  for (;;) {
    // Each attempt starts with a cleared error, so a successful retry returns no stale error text.
    error = {};
    bool busy = false;
    if (auto lock = TryLockFile(path, busy, error)) return lock;
    // A failure other than "busy" returns at once with TryLockFile's error.
    if (!busy) return nullptr;
    if (std::chrono::steady_clock::now() >= deadline) {
      // The wait shows with one decimal: 2500 ms shows "2.5 seconds".
      error = {true, path + L" stayed locked by another process for " + std::to_wstring(wait.count() / 1000) + L"." +
                         std::to_wstring(wait.count() % 1000 / 100) + L" seconds."};
      return nullptr;
    }
    std::this_thread::sleep_for(pause);
    // The pauses run 1, 2, 4, 8, 16 ms and then stay at 20 ms.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace kelvara::platform
