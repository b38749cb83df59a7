// Plain HTTP GET for the update check and the news: the system's client
// (WinINet on Windows, libcurl elsewhere) behind one small interface, with
// every limit a hostile or broken server could otherwise defeat. A request
// ends by itself: on a connect or receive timeout, at the overall deadline
// (checked between reads), when the body reaches the size cap (a failure,
// not a truncated success), or soon after the stop flag is set. Only a
// reply with status 200 counts; any other status is a failure whatever
// its body says. Certificate checks always stay on.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kelvara::platform {

struct HttpLimits {
  std::chrono::milliseconds connectTimeout{10000};
  // Longest wait for the next part of the reply.
  std::chrono::milliseconds receiveTimeout{10000};
  // The whole request, from start to the last byte.
  std::chrono::milliseconds deadline{30000};
  // A body that reaches this size fails the request.
  std::size_t maxBytes = 1024 * 1024;
};

enum class HttpOutcome {
  Ok,           // status 200, body complete
  BadAddress,   // not an http:// or https:// address the client can parse
  Unreachable,  // name lookup, connect, TLS or transfer failure
  BadStatus,    // the server answered with a status other than 200
  TooLarge,     // the body reached HttpLimits::maxBytes
  TimedOut,     // a timeout or the overall deadline
  Stopped,      // the stop flag was set
};

struct HttpReply {
  HttpOutcome outcome = HttpOutcome::Unreachable;
  int status = 0;      // the HTTP status when one was received
  std::string body;    // the raw bytes; empty unless outcome is Ok
  std::wstring error;  // what failed, for diagnostics
};

// The name of an outcome, for logs and kelvara-cli ("ok", "too-large", ...).
const char* HttpOutcomeName(HttpOutcome outcome) noexcept;

class HttpApi {
 public:
  virtual ~HttpApi() = default;
  // GET `url` with the preconfigured proxy, an empty agent name, the header
  // "Accept-Charset: utf-8", no cache; redirects only to http and https.
  // `stop` may be null. Safe to call from several threads at once.
  virtual HttpReply Get(const std::wstring& url, const HttpLimits& limits, const std::atomic<bool>* stop) = 0;
};

// The system's client of this build.
std::shared_ptr<HttpApi> MakeSystemHttp();

// The process-wide HTTP facility: the system's client unless start-up or a
// test installed another (before any worker runs; null puts the system's
// back). Workers take their own reference when they are created.
void InstallHttp(std::shared_ptr<HttpApi> http);
std::shared_ptr<HttpApi> HttpFacility();

}  // namespace kelvara::platform
