// kelvara-cli update-check [--url URL] [--build N] [--json]: asks the
// update server as the program's check does and prints its conclusion,
// "NewVer" (a newer build exists) or "NoNewVer". The information file the
// check writes is deleted: nothing takes it over here.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "ProgramVersion.h"
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/JsonText.h"
#include "cli/OnlineCommandSupport.h"
#include "cli/OnlineCommands.h"
#include "cli/ScanSettings.h"
#include "config/LangLookup.h"
#include "online/OnlineAddresses.h"
#include "online/UCheckNewThread.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara::cli {
namespace {

// The command line has no window: calls run on the worker, one at a time.
class DirectWindowThread final : public online::TWindowThread {
 public:
  bool Synchronize(const std::function<void()>& call) override {
    std::lock_guard lock(mutex_);
    call();
    return true;
  }

 private:
  std::mutex mutex_;
};

struct CheckResult {
  std::wstring infoFile;
  std::wstring blogUrl;
  int build = 0;
  std::wstring downloadUrl;
  std::vector<std::wstring> notes;
};

}  // namespace

int RunUpdateCheck(const std::vector<std::wstring>& args) {
  std::wstring error;
  const std::optional<OnlineOptions> options = ParseOnlineOptions(args, {L"--build"}, error);
  if (!options) {
    Print(stderr, L"kelvara-cli: " + error + L"\n");
    return kExitUsage;
  }
  InstallOnlinePlatform();
  LoadEnglish();
  const std::wstring url = options->url.empty() ? online::UpdateCheckAddress() : options->url;
  const int ownBuild = options->build.value_or(kBuildNumber);

  auto check = online::TCheckUpdate::Create(ownBuild, url);
  CheckResult result;
  check->OnFinish = [&result](online::TCheckUpdate&, const std::wstring& infoFile, int, const std::wstring& blogUrl,
                              int build, const std::wstring& downloadUrl, const std::vector<std::wstring>& notes) {
    result = CheckResult{infoFile, blogUrl, build, downloadUrl, notes};
  };
  check->Start(std::make_shared<DirectWindowThread>());
  // Every request ends by its own deadline; the margin covers the rest.
  check->WaitFor(check->Limits.deadline + std::chrono::seconds(10));
  if (!result.infoFile.empty() && platform::HostFiles().FileExists(result.infoFile)) {
    platform::HostFileError ignored;
    platform::HostFiles().DeleteFile(result.infoFile, ignored);
  }

  const bool newer = ownBuild < result.build;
  const char* conclusion = newer ? "NewVer" : "NoNewVer";
  const char* outcome = platform::HttpOutcomeName(check->Outcome());
  if (options->json) {
    std::string notes;
    for (const auto& line : result.notes) {
      if (!notes.empty()) notes += ',';
      notes += JsonString(line);
    }
    PrintJsonLine(std::string("{\"type\":\"update\",\"outcome\":\"") + outcome +
                  "\",\"reply\":" + (check->ReplyRead() ? "true" : "false") + ",\"conclusion\":\"" + conclusion +
                  "\",\"own_build\":" + std::to_string(ownBuild) + ",\"build\":" + std::to_string(result.build) +
                  ",\"url\":" + JsonString(result.downloadUrl) + ",\"blog_url\":" + JsonString(result.blogUrl) +
                  ",\"notes\":[" + notes + "]}");
  } else {
    Print(stdout, newer ? LangLookup(L"Message", L"NewVer", L"A new version is found. Do you want an upgrade now?")
                        : LangLookup(L"Message", L"NoNewVer", L"No effective update found."));
    Print(stdout, L"\nbuild " + std::to_wstring(ownBuild) + L", server build " + std::to_wstring(result.build) + L"\n");
    if (newer) Print(stdout, L"download: " + result.downloadUrl + L"\nnotes: " + result.blogUrl + L"\n");
  }
  if (!check->ReplyRead()) {
    Print(stderr, L"kelvara-cli: no update reply from " + url + L" (" + FromUtf8(outcome) + L")\n");
    return kExitBadInput;
  }
  return kExitDone;
}

}  // namespace kelvara::cli
