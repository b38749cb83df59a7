// The update check from the request to the main window's reaction, over
// canned replies: the due rule, "NewVer" and "NoNewVer", the information
// file and its fate, and a window that goes away while a check runs.
#include <gtest/gtest.h>

#include <chrono>

#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "online/NewsReaction.h"
#include "online/OnlineAddresses.h"
#include "online/OnlineFixture.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/NefoRegistry.h"

namespace kelvara::online::test {
namespace {

using namespace std::chrono_literals;

// The fake client answers only addresses registered on it, so every test sets its reply under this
// address, which the check is built with.
constexpr wchar_t kUrl[] = L"http://updates.test/check";

// Information files ("xxxxxxxx.ini") in `folder` that hold exactly `reply`.
std::size_t InfoFilesHolding(const std::wstring& folder, const std::string& reply) {
  // Only names of twelve characters ending in .ini count, which means eight characters before the
  // extension.
  std::vector<platform::HostFileInfo> entries;
  platform::HostFiles().ListFolder(folder, entries);
  std::size_t count = 0;
  for (const auto& e : entries) {
    if (e.name.size() != 12 || !EndsWithText(e.name, L".ini")) continue;
    std::vector<std::uint8_t> bytes;
    platform::HostFileError error;
    platform::HostFiles().ReadFile(WithTrailingSeparator(folder) + e.name, bytes, error);
    // A file counts only when its whole content equals reply byte for byte.
    count += std::string(bytes.begin(), bytes.end()) == reply ? 1 : 0;
  }
  return count;
}

// Each mode has a threshold in days that is reached inclusively: 1 for ckDAY, 7 for ckWEEK and 30
// for ckMONTH. ckNEVER is never due, and a difference of -3 days counts as due.
TEST(UpdateDueTest, FollowsTheCheckMode) {
  struct Case {
    TCheckMode mode;
    double daysSince;
    bool due;
  };
  const Case cases[] = {
      {ckDAY, 0.99, false},   {ckDAY, 1.0, true},    {ckWEEK, 6.9, false},  {ckWEEK, 7.0, true},
      {ckMONTH, 29.9, false}, {ckMONTH, 30.0, true}, {ckNEVER, 999, false}, {ckDAY, -3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.daysSince);
    EXPECT_EQ(IsUpdateCheckDue(c.mode, 46000.0, 46000.0 + c.daysSince), c.due);
  }
}

class UpdateCheckTest : public OnlineTest {
 protected:
  // The check is built with 100 as the current build, which replies are compared against: 101 is
  // newer, while 100 and 99 are not. The program path points nowhere until a test sets it to the
  // temporary folder.
  void SetUp() override {
    OnlineTest::SetUp();
    programFolder = snapshot.hostFiles->TempFolder();
    check = std::make_unique<TUpdateCheck>(host, window, kUrl, 100);
    check->ProgramFolderPath = L"Z:\\no-such-program-folder";
    check->LanguageFilePath = L"C:\\Kelvara\\Languages\\Deutsch.ini";
  }
  // Starts by the menu command and waits for the reaction.
  TUpdateConclusion RunByUser() {
    config.LastCheckTime = 0;
    EXPECT_TRUE(check->StartByUser(config, 46000.0));
    EXPECT_FALSE(check->StartByUser(config, 46000.0)) << "a second check while one runs";
    EXPECT_TRUE(WaitUntilIdle());
    return check->LastConclusion;
  }
  // Whether the check ended within 10 s; its state is read as the window
  // would, between the worker's calls.
  bool WaitUntilIdle() {
    // 2000 polls of 5 ms give the 10 s bound.
    for (int i = 0; i < 2000; ++i) {
      bool running = true;
      window->OnWindow([&] { running = check->Running(); });
      if (!running) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  std::wstring programFolder;
  RecordingHost host;
  std::shared_ptr<InlineWindowThread> window = std::make_shared<InlineWindowThread>();
  std::unique_ptr<TUpdateCheck> check;
  TConfig config;
};

// A build above 100 opens the download address, stores the version information and shows nothing.
// Every other reply shows the one message, including a stopped channel, a missing stopped or a
// body that is not JSON. A hostile download address still counts as a newer build, but the page
// opened is empty because the parser drops that address.
TEST_F(UpdateCheckTest, ReactsToEveryReply) {
  struct Case {
    const char* name;
    std::string body;
    TUpdateConclusion conclusion;
    std::vector<std::wstring> webPages;
  };
  const Case cases[] = {
      {"newer build",
       R"({"stopped":0,"build":101,"url":"https://k/setup.exe","blog_url":"https://k/blog"})",
       TUpdateConclusion::NewVerWebPage,
       {L"https://k/setup.exe"}},
      {"same build", R"({"stopped":0,"build":100,"url":"https://k/setup.exe"})", TUpdateConclusion::NoNewVer, {}},
      {"older build", R"({"stopped":0,"build":99})", TUpdateConclusion::NoNewVer, {}},
      {"stopped", R"({"stopped":1,"build":500})", TUpdateConclusion::NoNewVer, {}},
      {"no stopped", R"({"build":500})", TUpdateConclusion::NoNewVer, {}},
      {"hostile download address",
       R"({"stopped":0,"build":101,"url":"\\\\host\\share\\x.exe"})",
       TUpdateConclusion::NewVerWebPage,
       {L""}},
      {"not JSON", "Service Unavailable", TUpdateConclusion::NoNewVer, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host for each case, so only that case's calls are compared.
    host = RecordingHost{};
    // The delay keeps the first check running while a second is asked for.
    http->Set(kUrl, c.body, 100ms);
    EXPECT_EQ(RunByUser(), c.conclusion);
    EXPECT_EQ(host.webPages, c.webPages);
    const bool newer = c.conclusion == TUpdateConclusion::NewVerWebPage;
    EXPECT_EQ(host.shown,
              newer ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"No effective update found."});
    EXPECT_EQ(host.verInfo.size(), newer ? 1u : 0u);
  }
}

// Six days after a weekly check the check is not due and sends no request. At 7.5 days it is due,
// and the new check time is already recorded when StartIfDue returns. An equal build then ends
// Silent with nothing shown.
TEST_F(UpdateCheckTest, AutomaticCheckIsSilentAndSetsTheLastCheckTime) {
  http->Set(kUrl, R"({"stopped":0,"build":100})");
  config.CheckNewMode = ckWEEK;
  config.LastCheckTime = 46000.0;
  EXPECT_FALSE(check->StartIfDue(config, 46006.0));
  EXPECT_EQ(http->Requests(), 0);
  EXPECT_TRUE(check->StartIfDue(config, 46007.5));
  EXPECT_EQ(config.LastCheckTime, 46007.5);
  EXPECT_TRUE(WaitUntilIdle());
  EXPECT_EQ(check->LastConclusion, TUpdateConclusion::Silent);
  EXPECT_TRUE(host.shown.empty());
}

// StartAutomatic does not apply the mode, which is ckNEVER here, and it records the check time. An
// equal build shows nothing, while a newer one opens the download page without asking.
TEST_F(UpdateCheckTest, AutomaticCheckStartedByTheWindowReportsOnlyANewerBuild) {
  config.CheckNewMode = ckNEVER;  // the window made the due test
  for (const int build : {100, 101}) {
    SCOPED_TRACE(build);
    host = RecordingHost{};
    http->Set(kUrl, R"({"stopped":0,"build":)" + std::to_string(build) + R"(,"url":"https://k/setup.exe"})", 100ms);
    EXPECT_TRUE(check->StartAutomatic(config, 46010.0));
    EXPECT_FALSE(check->StartAutomatic(config, 46010.0)) << "a second check while one runs";
    EXPECT_EQ(config.LastCheckTime, 46010.0);
    EXPECT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(host.webPages,
              build > 100 ? std::vector<std::wstring>{L"https://k/setup.exe"} : std::vector<std::wstring>{});
  }
}

// A file named kUpdaterProgram in the program folder makes the check offer the updater. On yes,
// one shell call opens the updater with the quoted information file and language file, and the
// main window closes. On no, no process starts and no information file holding the reply remains.
TEST_F(UpdateCheckTest, InformationFileGoesToTheUpdaterOnYesAndIsDeletedOtherwise) {
  const std::string reply = R"({"stopped":0,"build":120,"update_info":"caf\u00e9"})";
  http->Set(kUrl, reply, 100ms);
  check->ProgramFolderPath = programFolder;
  const std::wstring updater = WithTrailingSeparator(programFolder) + kUpdaterProgram;
  platform::HostFileError error;
  ASSERT_TRUE(platform::HostFiles().WriteFileAtomic(updater, {'M', 'Z'}, error));

  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    host = RecordingHost{};
    host.answer = yes;
    std::wstring infoFile;
    const std::size_t callsBefore = snapshot.process->ShellCalls().size();
    EXPECT_EQ(RunByUser(), yes ? TUpdateConclusion::NewVerUpdater : TUpdateConclusion::NewVerNo);
    ASSERT_EQ(host.asked, std::vector<std::wstring>{L"A new version is found. Do you want an upgrade now?"});
    const auto calls = snapshot.process->ShellCalls();
    ASSERT_EQ(calls.size(), callsBefore + (yes ? 1 : 0));
    EXPECT_EQ(host.closed, yes ? 1 : 0);
    if (!yes) {
      EXPECT_EQ(InfoFilesHolding(programFolder, reply), 0u) << "not handed on, so deleted";
      continue;
    }
    const platform::ShellCall& call = calls.back();
    EXPECT_EQ(call.verb, L"open");
    EXPECT_EQ(call.file, updater);
    // "INFOFILE" "LANGUAGE": the information file holds the raw reply.
    ASSERT_EQ(call.parameters.front(), L'"');
    const std::size_t end = call.parameters.find(L'"', 1);
    // The information file path is the text between the first two quotes.
    infoFile = call.parameters.substr(1, end - 1);
    EXPECT_EQ(call.parameters.substr(end), L"\" \"C:\\Kelvara\\Languages\\Deutsch.ini\"");
    EXPECT_TRUE(EndsWithText(infoFile, L".ini"));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::HostFiles().ReadFile(infoFile, bytes, error));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), reply);
    // Removed here so the next round and the temporary folder start without it.
    platform::HostFiles().DeleteFile(infoFile, error);
  }
  platform::HostFiles().DeleteFile(updater, error);
}

// The reply is held back 60 s, so Close runs while the request is still waiting. Close must return
// within 100 ms and leave the check not running. After the check is destroyed, the window's call
// count stays at zero and the host saw nothing.
TEST_F(UpdateCheckTest, WindowThatGoesAwayIsNeverCalledAndNeverWaits) {
  http->Set(kUrl, R"({"stopped":0,"build":120})", 60s);
  EXPECT_TRUE(check->StartByUser(config, 46000.0));
  // Gives the worker time to start its request before the window closes.
  std::this_thread::sleep_for(50ms);
  const auto closing = std::chrono::steady_clock::now();
  window->OnWindow([&] { check->Close(); });
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 100ms);
  EXPECT_FALSE(check->Running());
  check.reset();
  // The worker stopped its request; the window was not called again.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(window->Calls(), 0);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_TRUE(host.webPages.empty());
}

// A worker detached before its reply arrives calls no OnFinish, yet it still reads the reply and
// leaves no information file holding it in the temporary folder.
TEST_F(UpdateCheckTest, DetachedCheckDeletesItsInformationFile) {
  http->Set(kUrl, R"({"stopped":0,"build":120})", 200ms);
  auto worker = TCheckUpdate::Create(100, kUrl);
  std::wstring delivered;
  worker->OnFinish = [&](TCheckUpdate&, const std::wstring& infoFile, int, const std::wstring&, int,
                         const std::wstring&, const std::vector<std::wstring>&) { delivered = infoFile; };
  std::wstring begun;
  worker->OnBegin = [&](TCheckUpdate&) { begun = L"yes"; };
  worker->Start(window);
  // Detaches under the window lock while the 200 ms delay still holds the request.
  window->OnWindow([&] { worker->Detach(); });
  ASSERT_TRUE(worker->WaitFor(5s));
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(worker->ReplyRead());
  EXPECT_EQ(InfoFilesHolding(programFolder, R"({"stopped":0,"build":120})"), 0u);
}

// Records each message with its wParam under a mutex, because the test reads the list while the
// worker may still be sending.
class NewsTarget final : public TMessageTarget {
 public:
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
    std::lock_guard lock(mutex);
    messages.emplace_back(message, wParam);
    return 0;
  }
  std::mutex mutex;
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> messages;
};

// With id 3 already shown, the first list keeps ids 1 and 2, and a lone item 3 leaves none. A
// default Canned reply makes the server unreachable. Each run sends exactly one WM_NEWSREADY
// carrying the item count. With items, the news button is on; without them, the messages button is
// on, and clicking it says there is no unread message.
TEST_F(UpdateCheckTest, NewsButtonsFollowTheList) {
  constexpr wchar_t kNews[] = L"http://news.test/list";
  struct Case {
    const char* name;
    std::string body;
    std::size_t items;
  };
  const Case cases[] = {
      {"two items", R"({"servertime":"2026-12-11","news":[{"id":1,"type":1,"expired":"2026-12-31"},
                        {"id":2,"type":1,"expired":"2026-12-31"},{"id":3,"type":1,"expired":"2026-12-31"}]})",
       2},
      {"none left", R"({"servertime":"2026-12-11","news":[{"id":3,"type":1,"expired":"2026-12-31"}]})", 0},
      {"unreachable", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = RecordingHost{};
    if (c.body.empty()) {
      http->Set(kNews, FakeHttp::Canned{});
    } else {
      http->Set(kNews, c.body);
    }
    auto target = std::make_shared<NewsTarget>();
    TNewsControl news;
    ASSERT_TRUE(news.Start(target, L"3", kNews, L"EN"));
    // A second Start on the same control is refused.
    EXPECT_FALSE(news.Start(target, L"3", kNews, L"EN"));
    // Up to 10 s: a loaded machine runs the worker late.
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard lock(target->mutex);
        if (!target->messages.empty()) break;
      }
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(target->messages.size(), 1u);
    EXPECT_EQ(target->messages[0], std::make_pair(WM_NEWSREADY, static_cast<std::uintptr_t>(c.items)));
    EXPECT_EQ(news.Items().size(), c.items);
    EXPECT_EQ(news.Buttons().news, c.items > 0);
    EXPECT_EQ(news.Buttons().messages, c.items == 0);
    EXPECT_EQ(news.MessagesButtonClick(host), c.items == 0);
    EXPECT_EQ(host.shown,
              c.items == 0 ? std::vector<std::wstring>{L"You have no unread message."} : std::vector<std::wstring>{});
  }
}

// Each click on the news button appends the opened id to msgIds, so after three clicks it reads
// 3,5,7,9, and a later query with that list finds nothing left.
TEST_F(UpdateCheckTest, TheNewsButtonOpensEachItemOnceAndRecordsItsId) {
  constexpr wchar_t kNews[] = L"http://news.test/items";
  http->Set(kNews, R"({"servertime":"2026-12-11","news":[
      {"id":5,"type":1,"expired":"2026-12-31","title":"New release","url":"https://k/n5"},
      {"id":7,"type":1,"expired":"2026-12-31","title":"Maintenance tonight"},
      {"id":9,"type":1,"expired":"2026-12-31","url":"\\\\host\\share\\x.exe"}]})");
  std::wstring msgIds = L"3";
  // Starts a query with the current msgIds and waits up to 10 s for the ready message. A failed
  // ASSERT here only leaves the lambda.
  const auto query = [&](TNewsControl& news) {
    auto target = std::make_shared<NewsTarget>();
    ASSERT_TRUE(news.Start(target, msgIds, kNews, L"EN"));
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard lock(target->mutex);
        if (!target->messages.empty()) break;
      }
      std::this_thread::sleep_for(5ms);
    }
  };
  TNewsControl news;
  query(news);
  ASSERT_EQ(news.Items().size(), 3u);
  // Each click opens the next item: its page, its title when it has no
  // address, nothing for an item with neither (a hostile address is none).
  for (const int id : {5, 7, 9}) {
    ASSERT_NE(news.NextItem(), nullptr);
    // Calling NextItem again gives the same item, so only the click moves to the next one.
    EXPECT_EQ(news.NextItem()->id, id);
    EXPECT_TRUE(news.Buttons().news);
    EXPECT_FALSE(news.MessagesButtonClick(host));
    EXPECT_TRUE(news.NewsButtonClick(host, msgIds));
  }
  EXPECT_EQ(host.webPages, std::vector<std::wstring>{L"https://k/n5"});
  EXPECT_EQ(host.shown, std::vector<std::wstring>{L"Maintenance tonight"});
  EXPECT_EQ(msgIds, L"3,5,7,9");
  EXPECT_FALSE(news.NewsButtonClick(host, msgIds));
  EXPECT_FALSE(news.Buttons().news);
  EXPECT_TRUE(news.Buttons().messages);
  EXPECT_TRUE(news.MessagesButtonClick(host));
  EXPECT_EQ(host.shown.back(), L"You have no unread message.");

  // The next query skips the items opened.
  TNewsControl next;
  query(next);
  EXPECT_TRUE(next.Items().empty());
  EXPECT_TRUE(next.Buttons().messages);
}

// The id is appended after a comma only when no entry, with blanks trimmed, equals it. 13 is not
// the entry 3, a trailing comma is reused rather than doubled, and the blanks already in the text
// are kept.
TEST(ShownNewsIdsTest, AddsAnIdOnce) {
  struct Case {
    const wchar_t* before;
    int id;
    const wchar_t* after;
  };
  const Case cases[] = {
      {L"", 3, L"3"},           {L"3", 3, L"3"},    {L" 1, 3 ", 3, L" 1, 3 "},
      {L"1, 2 ", 3, L"1, 2,3"}, {L"1,", 3, L"1,3"}, {L"13", 3, L"13,3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithShownNewsId(c.before, c.id), c.after) << testing::PrintToString(std::wstring(c.before));
  }
}

// Detaching at once means the 150 ms reply arrives for nobody: the worker ends within 5 s and
// sends the target no message.
TEST_F(UpdateCheckTest, DetachedNewsSendsNothing) {
  constexpr wchar_t kNews[] = L"http://news.test/slow";
  http->Set(kNews, R"({"servertime":"2026-12-11","news":[]})", 150ms);
  auto target = std::make_shared<NewsTarget>();
  auto news = TGetNews::Create(target, L"", kNews, L"");
  news->Detach();
  ASSERT_TRUE(news->WaitFor(5s));
  EXPECT_TRUE(target->messages.empty());
}

TEST_F(UpdateCheckTest, AddressOverridesMustBeHttpAddresses) {
  struct Case {
    const char* name;
    const wchar_t* value32;
    const wchar_t* value64;
    std::wstring news;
  };
  const Case cases[] = {
      {"none", nullptr, nullptr, std::wstring(kInformationServer) + L"/messages/index.php?to=checknews&pid=2"},
      {"32-bit view first", L"http://127.0.0.1:8/n", L"https://other/n", L"http://127.0.0.1:8/n"},
      {"then the 64-bit view", nullptr, L" https://other/n ", L"https://other/n"},
      {"ftp is ignored", L"ftp://host/n", nullptr,
       std::wstring(kInformationServer) + L"/messages/index.php?to=checknews&pid=2"},
      {"http inside is not enough", L"\\\\host\\http://x", nullptr,
       std::wstring(kInformationServer) + L"/messages/index.php?to=checknews&pid=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SnapshotSettings settings;
    snapshot = platform::MakeSnapshotFacilities(std::move(settings));
    platform::Install(snapshot.Platform());
    const auto put = [&](const wchar_t* value, std::uint32_t view) {
      if (value == nullptr) return;
      TNefoRegistry registry(platform::kKeyAllAccess | view);
      registry.SetRootKey(platform::kHkeyLocalMachine);
      ASSERT_TRUE(registry.OpenKey(kAddressOverrideKey, true));
      registry.WriteString(kNewsUrlValue, value);
      registry.WriteString(kUpdateUrlValue, value);
    };
    put(c.value32, platform::kKeyWow64_32Key);
    put(c.value64, platform::kKeyWow64_64Key);
    EXPECT_EQ(NewsAddress(), c.news);
    // A news address without the information server means an override was taken, and then the
    // update address must equal that same override.
    const bool overridden = c.news.find(kInformationServer) == std::wstring::npos;
    EXPECT_EQ(UpdateCheckAddress(),
              overridden ? c.news : std::wstring(kUpdateServer) + L"/software_update/getinfo.php?p_id=5");
  }
}

}  // namespace
}  // namespace kelvara::online::test
