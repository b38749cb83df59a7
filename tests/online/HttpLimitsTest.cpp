// The system's HTTP client (libcurl, or WinINet under Wine) against
// misbehaving servers on 127.0.0.1: every request ends with the right
// outcome within its limits, without buffering what it refuses, and a
// stop ends a hung request at once.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include <chrono>
#include <cstdio>
#include <thread>

#include "online/LoopbackServer.h"
#include "online/OnlineFixture.h"
#include "online/UpdateReaction.h"
#include "platform/HttpApi.h"

namespace kelvara::online::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::HttpOutcome;

// The resident memory of this process now.
std::size_t ResidentBytes() {
#ifdef _WIN32
  // On Windows the working set is the resident figure; if the query fails, the zeroed counters
  // make the result 0.
  PROCESS_MEMORY_COUNTERS counters{};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
#else
  // Read without allocating: the sampler must not add what it measures.
  char text[128] = {};
  // The second field of statm is the resident size in pages. It is parsed from a stack buffer with
  // plain open/read, so sampling allocates nothing. Any failure to open or read gives 0.
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  const auto got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  char* rest = nullptr;
  // The first number is the total size; it is parsed only so that `rest` points past it to the
  // resident count. For example, "2000 512 ..." with 4096-byte pages gives 512 * 4096 = 2,097,152
  // bytes.
  std::strtoull(text, &rest, 10);
  const unsigned long long resident = std::strtoull(rest, nullptr, 10);
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#endif
}

// Samples the resident memory every few milliseconds while it lives and
// keeps the largest growth above the level at its start.
class MemoryWatch {
 public:
  // `base_` is read before the thread starts. `sampler_` is declared last, so the thread only
  // starts once `peak_` and `done_` are already initialised.
  MemoryWatch()
      : base_(ResidentBytes()), sampler_([this] {
          while (!done_) {
            // Only the sampler thread writes `peak_`, so the separate load and store cannot lose a
            // larger value.
            peak_ = std::max(peak_.load(), ResidentBytes());
            std::this_thread::sleep_for(2ms);
          }
        }) {}
  // The sampler is joined before the members it uses are destroyed; a joinable std::thread must
  // not be destroyed.
  ~MemoryWatch() { Stop(); }
  // Sampling stops before the result is read, so `peak_` is final. Later calls find the thread
  // already joined. The result is 0 when no sample rose above the start level.
  std::size_t GrowthBytes() {
    Stop();
    return peak_ > base_ ? peak_ - base_ : 0;
  }

 private:
  void Stop() {
    done_ = true;
    if (sampler_.joinable()) sampler_.join();
  }
  std::size_t base_;
  std::atomic<std::size_t> peak_{0};
  std::atomic<bool> done_{false};
  std::thread sampler_;
};

// `extra` must be whole header lines, each ending in CRLF. The closing CRLF ends the head, and the
// scenario sends any body separately.
std::string HeadOnly(const std::string& extra) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra + "\r\n";
}

// Endless chunks of 4 KiB until the client gives up.
void EndlessChunks(LoopbackConnection& c) {
  std::string head;
  if (!c.ReadRequest(head) || !c.Send(HeadOnly("Transfer-Encoding: chunked\r\n"))) return;
  // A chunk size of hex 1000 means 4096 bytes, matching the spaces that follow. The loop ends only
  // when a send fails or the server stops.
  const std::string chunk = "1000\r\n" + std::string(4096, ' ') + "\r\n";
  while (c.Send(chunk)) {
  }
}

// Reads the request, then says nothing until the server stops.
void NeverAnswers(LoopbackConnection& c) {
  std::string head;
  c.ReadRequest(head);
  // `Wait` returns false only once the server stops, so the connection stays open and silent until
  // then.
  while (c.Wait(100ms)) {
  }
}

// One byte of a 1000-byte body every half second.
void Drip(LoopbackConnection& c) {
  std::string head;
  if (!c.ReadRequest(head) || !c.Send(HeadOnly("Content-Length: 1000\r\n"))) return;
  // At one byte per 500 ms, the whole 1000-byte body would take 500 s. Each byte arrives well
  // inside the 2 s receive timeout, so only the 4 s overall deadline can end it.
  while (c.Send(" ") && c.Wait(500ms)) {
  }
}

// A 10 MB body sent as fast as the client reads.
void TenMegabytes(LoopbackConnection& c) {
  std::string head;
  if (!c.ReadRequest(head) || !c.Send(HeadOnly("Content-Length: 10000000\r\n"))) return;
  const std::string block(65536, ' ');
  // Blocks go out until the declared size is passed or the client stops reading or closes the
  // connection.
  for (std::size_t sent = 0; sent < 10000000 && c.Send(block); sent += block.size()) {
  }
}

// These short limits let the silent and dripping servers end within the per-case bounds below: 2 s
// to connect, 2 s between data, 4 s overall.
platform::HttpLimits TestLimits() {
  platform::HttpLimits limits;
  limits.connectTimeout = 2s;
  limits.receiveTimeout = 2s;
  limits.deadline = 4s;
  return limits;
}

class HttpLimitsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    platform::InstallHttp(nullptr);  // the system's client
  }
};

TEST_F(HttpLimitsTest, EveryServerEndsWithTheRightConclusionInTime) {
  // `within` is a strict upper bound on the elapsed time of the whole check. `outcome` is what the
  // direct request at the end must report.
  struct Case {
    const char* name;
    LoopbackServer::Scenario scenario;
    HttpOutcome outcome;
    TUpdateConclusion conclusion;  // of a check started by the user, own build 100
    std::chrono::milliseconds within;
  };
  const std::string hostile =
      R"({"stopped":0,"build":101,"url":"\\\\10.0.0.1\\share\\x.exe","blog_url":"file:///c:/x.exe"})";
  const Case cases[] = {
      {"newer build", LoopbackServer::Answer(200, R"({"stopped":0,"build":101,"url":"https://k/s.exe"})"),
       HttpOutcome::Ok, TUpdateConclusion::NewVerWebPage, 2s},
      {"same build", LoopbackServer::Answer(200, R"({"stopped":0,"build":100})"), HttpOutcome::Ok,
       TUpdateConclusion::NoNewVer, 2s},
      {"stopped", LoopbackServer::Answer(200, R"({"stopped":1,"build":999})"), HttpOutcome::Ok,
       TUpdateConclusion::NoNewVer, 2s},
      {"missing stopped", LoopbackServer::Answer(200, R"({"build":999})"), HttpOutcome::Ok, TUpdateConclusion::NoNewVer,
       2s},
      {"404 with a JSON body", LoopbackServer::Answer(404, R"({"stopped":0,"build":999})"), HttpOutcome::BadStatus,
       TUpdateConclusion::NoNewVer, 2s},
      {"500 with a JSON body", LoopbackServer::Answer(500, R"({"stopped":0,"build":999})"), HttpOutcome::BadStatus,
       TUpdateConclusion::NoNewVer, 2s},
      {"hostile addresses", LoopbackServer::Answer(200, hostile), HttpOutcome::Ok, TUpdateConclusion::NewVerWebPage,
       2s},
      {"endless chunked body", EndlessChunks, HttpOutcome::TooLarge, TUpdateConclusion::NoNewVer, 3s},
      {"accepts and never answers", NeverAnswers, HttpOutcome::TimedOut, TUpdateConclusion::NoNewVer, 4s},
      {"one byte every half second", Drip, HttpOutcome::TimedOut, TUpdateConclusion::NoNewVer, 5s},
      {"10 MB reply", TenMegabytes, HttpOutcome::TooLarge, TUpdateConclusion::NoNewVer, 3s},
  };
  // Each case gets a fresh server, host, window thread, check and memory watch, so nothing carries
  // over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.scenario);
    RecordingHost host;
    auto window = std::make_shared<InlineWindowThread>();
    TUpdateCheck check(host, window, server.Url(L"/software_update/getinfo.php?p_id=5"), 100);
    check.ProgramFolderPath = L"Z:\\no-such-program-folder";
    check.Limits = TestLimits();
    TConfig config;
    // The watch starts before the check does, so its growth covers the whole request, including
    // anything the client buffers.
    MemoryWatch memory;
    const auto started = Clock::now();
    ASSERT_TRUE(check.StartByUser(config, 46000.0));
    // The check's state is read as the window would, between the worker's calls.
    bool running = true;
    // The loop polls every 5 ms for at most 10 s. Beyond that, the check counts as still running
    // and fails `EXPECT_FALSE(running)`.
    while (running && Clock::now() - started < 10s) {
      std::this_thread::sleep_for(5ms);
      window->OnWindow([&] { running = check.Running(); });
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    const std::size_t growth = memory.GrowthBytes();
    EXPECT_FALSE(running);
    EXPECT_LT(took, c.within);
    EXPECT_EQ(check.LastConclusion, c.conclusion);
    if (c.conclusion == TUpdateConclusion::NewVerWebPage) {
      // Only an http(s) address reaches the web-page window.
      ASSERT_EQ(host.webPages.size(), 1u);
      // On failure only the address's length is printed, not the address.
      EXPECT_TRUE(host.webPages[0].empty() || host.webPages[0] == L"https://k/s.exe") << host.webPages[0].size();
      EXPECT_EQ(host.verInfo, std::vector<std::wstring>{L""});
    }
    // The bound of 8u << 20 is 8 MiB, below the 10 MB reply. A client that buffered a whole
    // refused body would exceed it.
    EXPECT_LT(growth, 8u << 20) << "peak growth " << growth << " bytes";
    std::printf("  %-28s %5lld ms, peak memory growth %zu KiB\n", c.name, static_cast<long long>(took.count()),
                growth / 1024);
    // The outcome itself, through the same client.
    platform::HttpOutcome outcome = HttpOutcome::Unreachable;
    // The scenario runs again for this new connection. The text must be empty exactly when the
    // outcome is not Ok.
    const std::wstring text = GetUrlText(*platform::HttpFacility(), server.Url(), TestLimits(), nullptr, &outcome);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(text.empty(), c.outcome != HttpOutcome::Ok);
  }
}

TEST_F(HttpLimitsTest, StopEndsAHungRequestAtOnce) {
  LoopbackServer server(NeverAnswers);
  platform::HttpLimits limits;  // the program's own: 10 s receive, 30 s overall
  std::atomic<bool> stop{false};
  HttpOutcome outcome = HttpOutcome::Ok;
  Clock::time_point ended;
  std::thread request([&] {
    GetUrlText(*platform::HttpFacility(), server.Url(), limits, &stop, &outcome);
    ended = Clock::now();
  });
  while (server.Connections() == 0) std::this_thread::sleep_for(5ms);
  std::this_thread::sleep_for(300ms);
  const auto stopped = Clock::now();
  stop = true;
  request.join();
  EXPECT_EQ(outcome, HttpOutcome::Stopped);
  // Two seconds is far below the 10 s receive timeout, so only the stop flag can have ended the
  // request this soon.
  EXPECT_LT(ended - stopped, 2s);
}

TEST_F(HttpLimitsTest, ClosingTheWindowDuringAHungCheckEndsTheWorkerSoon) {
  LoopbackServer server(NeverAnswers);
  RecordingHost host;
  auto window = std::make_shared<InlineWindowThread>();
  auto worker = TCheckUpdate::Create(100, server.Url());
  bool finished = false;
  worker->OnFinish = [&](TCheckUpdate&, const std::wstring&, int, const std::wstring&, int, const std::wstring&,
                         const std::vector<std::wstring>&) { finished = true; };
  worker->Start(window);
  while (server.Connections() == 0) std::this_thread::sleep_for(5ms);
  const auto closing = Clock::now();
  // `Terminate` and `Detach` run on the window thread, as a closing window would call them. They
  // must return within 50 ms, and the worker must then end within 2 s without calling `OnFinish`.
  window->OnWindow([&] {
    worker->Terminate();
    worker->Detach();
  });
  EXPECT_LT(Clock::now() - closing, 50ms) << "the window does not wait";
  EXPECT_TRUE(worker->WaitFor(2s));
  EXPECT_LT(Clock::now() - closing, 2s);
  EXPECT_FALSE(finished);
  EXPECT_EQ(worker->Outcome(), HttpOutcome::Stopped);
}

TEST_F(HttpLimitsTest, OnlyHttpAddressesAreRequested) {
  // A file URL, an ftp URL, a UNC path and an empty string must each be refused before any
  // request. The trace gives only the address's length.
  for (const wchar_t* url : {L"file:///etc/passwd", L"ftp://127.0.0.1/x", L"\\\\127.0.0.1\\share", L""}) {
    SCOPED_TRACE(testing::Message() << std::wstring(url).size());
    const platform::HttpReply reply = platform::HttpFacility()->Get(url, TestLimits(), nullptr);
    EXPECT_EQ(reply.outcome, HttpOutcome::BadAddress);
  }
}

}  // namespace
}  // namespace kelvara::online::test
