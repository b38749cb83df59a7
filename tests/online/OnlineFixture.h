// Shared pieces of the online tests: a snapshot platform whose host files
// are the real ones (the information file goes to the real temporary
// folder), a fake HTTP client with canned replies and delays, a window
// thread that runs calls at once under one lock, and a recording host.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/UCheckNewThread.h"
#include "online/UpdateReaction.h"
#include "platform/HttpApi.h"
#include "platform/snapshot/SnapshotPlatform.h"

namespace kelvara::online::test {

// Canned replies by address; a delay passes in slices and ends early when
// the stop flag is set. Unknown addresses are unreachable.
class FakeHttp final : public platform::HttpApi {
 public:
  struct Canned {
    platform::HttpReply reply;
    std::chrono::milliseconds delay{0};
  };
  void Set(const std::wstring& url, std::string body, std::chrono::milliseconds delay = {});
  void Set(const std::wstring& url, Canned canned);
  platform::HttpReply Get(const std::wstring& url, const platform::HttpLimits& limits,
                          const std::atomic<bool>* stop) override;
  [[nodiscard]] int Requests() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::wstring, Canned> replies_;
  int requests_ = 0;
};

// "The window thread": calls run on the caller under one lock; the test
// holds the same lock (OnWindow) for what the window itself would do.
class InlineWindowThread final : public TWindowThread {
 public:
  bool Synchronize(const std::function<void()>& call) override;
  void OnWindow(const std::function<void()>& call);
  [[nodiscard]] int Calls() const { return calls_; }

 private:
  std::recursive_mutex mutex_;
  int calls_ = 0;
};

class RecordingHost final : public TUpdateHost {
 public:
  void ShowInformation(const std::wstring& text) override { shown.push_back(text); }
  bool AskYesNo(const std::wstring& text) override {
    asked.push_back(text);
    return answer;
  }
  void OpenWebPage(const std::wstring& address) override { webPages.push_back(address); }
  void StoreVerInfo(const std::wstring& blogUrl) override { verInfo.push_back(blogUrl); }
  void CloseMainWindow() override { ++closed; }

  bool answer = false;
  std::vector<std::wstring> shown, asked, webPages, verInfo;
  int closed = 0;
};

class OnlineTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  platform::SnapshotFacilities snapshot;
  std::shared_ptr<FakeHttp> http = std::make_shared<FakeHttp>();
};

}  // namespace kelvara::online::test
