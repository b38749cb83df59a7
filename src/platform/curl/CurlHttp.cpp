// The HTTP facility over libcurl. No signals (timeouts on worker threads),
// no content decoding (a small compressed body cannot unpack into a large
// one), redirects and the first request only over http and https, and
// certificate checks as libcurl has them by default (on).
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/HttpApi.h"
#include "platform/Text.h"

namespace kelvara::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Lets std::unique_ptr free the easy handle with curl_easy_cleanup on every return path of Get.
struct EasyDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
// Frees the whole header list, which has to outlive curl_easy_perform because CURLOPT_HTTPHEADER
// keeps only the pointer.
struct ListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

// What the callbacks share with the request.
struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
  // Each flag records why a callback made libcurl abort, because the CURLcode alone does not tell
  // these causes apart.
  bool tooLarge = false;
  bool badStatus = false;
  bool stopped = false;
  bool pastDeadline = false;
  Clock::time_point deadline;
  // Null means the transfer cannot be stopped from outside.
  const std::atomic<bool>* stop = nullptr;
  // The easy handle, so that WriteBody can ask it for the status code.
  CURL* handle = nullptr;
};

// Any return other than the byte count makes libcurl abort the transfer with a write error; Get
// then reads the flags set here to choose the outcome.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& t = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    // Only a 200 reply counts: its body is not worth reading.
    t.badStatus = true;
    return 0;
  }
  // Keeps the body strictly shorter than maxBytes, and the subtraction cannot wrap because every
  // accepted chunk leaves body.size() below maxBytes. Example: maxBytes 10, body 6, a 4-byte chunk
  // gives 4 >= 4 and is refused.
  if (bytes >= t.maxBytes - t.body.size()) {
    t.tooLarge = true;
    return 0;
  }
  t.body.append(data, bytes);
  return bytes;
}

// Called by libcurl at least once a second, also while nothing arrives.
int CheckProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(context);
  // A non-zero return aborts the transfer; this is how another thread cancels a curl_easy_perform
  // that is still blocking.
  if (t.stop != nullptr && t.stop->load()) {
    t.stopped = true;
    return 1;
  }
  // This check runs alongside CURLOPT_TIMEOUT_MS so that pastDeadline tells Get the cause.
  if (Clock::now() >= t.deadline) {
    t.pastDeadline = true;
    return 1;
  }
  return 0;
}

// Clamps to at least one millisecond because libcurl reads zero as no timeout at all; a zero or
// negative limit still times out almost at once.
long Milliseconds(std::chrono::milliseconds value) {
  return static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, value.count()));
}

class CurlHttp final : public HttpApi {
 public:
  CurlHttp() {
    // curl_global_init runs once per process, however many instances are made, and before any easy
    // handle exists.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  HttpReply Get(const std::wstring& url, const HttpLimits& limits, const std::atomic<bool>* stop) override {
    HttpReply reply;
    const std::wstring address = Trim(url);
    // Only the scheme is checked here; CURLOPT_PROTOCOLS_STR below holds libcurl itself to the
    // same two schemes.
    if (!StartsWithText(address, L"http://") && !StartsWithText(address, L"https://")) {
      reply.outcome = HttpOutcome::BadAddress;
      reply.error = L"not an http or https address";
      return reply;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Accept-Charset: utf-8"));
    if (!easy || !headers) {
      reply.error = L"the HTTP client could not start";
      return reply;
    }
    // curl_slist_append returns the list head, so ownership leaves the holder for the call and
    // comes back to it afterwards.
    headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
    // t, errorText and utf8 live in this stack frame until curl_easy_perform returns, which covers
    // the whole time libcurl uses them.
    Transfer t;
    t.maxBytes = std::max<std::size_t>(1, limits.maxBytes);
    t.deadline = Clock::now() + limits.deadline;
    t.stop = stop;
    t.handle = easy.get();
    const std::string utf8 = ToUtf8(address);
    CURL* h = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, utf8.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeout));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, Milliseconds(limits.deadline));
    // Receive timeout: abort when less than one byte a second arrived for
    // that long.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounds the receive timeout up to whole seconds, with a minimum of one: 1500 ms gives (1500 +
    // 999) / 1000 = 2 s, and 0 ms gives 1 s.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                     std::max<long>(1, static_cast<long>((limits.receiveTimeout.count() + 999) / 1000)));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    // Progress reporting is off by default; turning it on is what makes libcurl call
    // CheckProgress.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    // Uses libcurl's detailed message when there is one, and otherwise the generic text for the
    // code.
    reply.error = FromUtf8(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    // The order sets the priority: a stop request outranks a size abort, which outranks a status
    // or timeout, since each callback abort also shows up as a generic CURLcode.
    if (t.stopped) {
      reply.outcome = HttpOutcome::Stopped;
    } else if (t.tooLarge) {
      reply.outcome = HttpOutcome::TooLarge;
    } else if (t.badStatus || (code == CURLE_OK && status != 200)) {
      reply.outcome = HttpOutcome::BadStatus;
    } else if (t.pastDeadline || code == CURLE_OPERATION_TIMEDOUT) {
      reply.outcome = HttpOutcome::TimedOut;
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
      reply.outcome = HttpOutcome::BadAddress;
    } else if (code == CURLE_OK) {
      reply.outcome = HttpOutcome::Ok;
      reply.error.clear();
      reply.body = std::move(t.body);
    } else {
      reply.outcome = HttpOutcome::Unreachable;
    }
    return reply;
  }
};

}  // namespace

// Each call makes a new client; all clients share only the one-time global libcurl setup.
std::shared_ptr<HttpApi> MakeSystemHttp() { return std::make_shared<CurlHttp>(); }

}  // namespace kelvara::platform
