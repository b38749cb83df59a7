/*
 * Implements the shared test doubles. FakeHttp keeps canned replies in a map behind a mutex, and
 * Get copies the entry under the lock, so any delay runs without holding it. InlineWindowThread
 * runs each call at once under its recursive mutex. OnlineTest installs a fresh snapshot platform
 * and the fake client before each test, and removes the client afterwards.
 */
#include "online/OnlineFixture.h"

#include <thread>

namespace kelvara::online::test {

void FakeHttp::Set(const std::wstring& url, std::string body, std::chrono::milliseconds delay) {
  Canned canned;
  canned.reply.outcome = platform::HttpOutcome::Ok;
  canned.reply.status = 200;
  canned.reply.body = std::move(body);
  canned.delay = delay;
  Set(url, std::move(canned));
}

void FakeHttp::Set(const std::wstring& url, Canned canned) {
  std::lock_guard lock(mutex_);
  replies_[url] = std::move(canned);
}

platform::HttpReply FakeHttp::Get(const std::wstring& url, const platform::HttpLimits& limits,
                                  const std::atomic<bool>* stop) {
  Canned canned;
  {
    std::lock_guard lock(mutex_);
    ++requests_;
    const auto found = replies_.find(url);
    // An address with no canned reply still counts as a request and gets a default-constructed
    // reply.
    if (found == replies_.end()) return {};
    canned = found->second;
  }
  // Waits for the shorter of the delay and the deadline, in 5 ms slices. For example, a 300 ms
  // delay with a 100 ms deadline sleeps about 100 ms and then reports TimedOut.
  const auto until = std::chrono::steady_clock::now() + std::min(canned.delay, limits.deadline);
  while (std::chrono::steady_clock::now() < until) {
    if (stop != nullptr && stop->load()) {
      platform::HttpReply stopped;
      stopped.outcome = platform::HttpOutcome::Stopped;
      return stopped;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (canned.delay > limits.deadline) {
    platform::HttpReply late;
    late.outcome = platform::HttpOutcome::TimedOut;
    return late;
  }
  return canned.reply;
}

int FakeHttp::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool InlineWindowThread::Synchronize(const std::function<void()>& call) {
  std::lock_guard lock(mutex_);
  ++calls_;
  call();
  return true;
}

// The mutex is recursive, so code run here may call Synchronize without deadlocking. OnWindow does
// not add to the call count.
void InlineWindowThread::OnWindow(const std::function<void()>& call) {
  std::lock_guard lock(mutex_);
  call();
}

void OnlineTest::SetUp() {
  platform::SnapshotSettings settings;
  snapshot = platform::MakeSnapshotFacilities(std::move(settings));
  platform::Install(snapshot.Platform());
  platform::InstallHttp(http);
}

void OnlineTest::TearDown() { platform::InstallHttp(nullptr); }

}  // namespace kelvara::online::test
