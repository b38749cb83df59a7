// The HTTP facility over WinINet. The timeouts are set on the connection
// and request handles: Wine ignores those set on the session handle. A
// blocked WinINet call cannot be cut short from another thread (closing
// its handle from elsewhere does not abort it under Wine), so each request
// runs on a helper thread that owns its handles and its buffers; the caller
// waits for it only until the stop flag or the deadline, and a helper left
// behind ends on its own at its next timeout.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/HttpApi.h"
#include "platform/Text.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct InternetTraits {
  using Handle = HINTERNET;
  static HINTERNET Empty() noexcept { return nullptr; }
  static bool IsValid(HINTERNET h) noexcept { return h != nullptr; }
  static void Close(HINTERNET h) noexcept { ::InternetCloseHandle(h); }
};
using InternetHandle = win32::Win32Handle<InternetTraits>;

// One request as the helper thread and the caller share it.
struct Request {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  HttpReply reply;
  std::atomic<bool> cancel{false};
};

std::wstring LastErrorText(const wchar_t* step) {
  return std::wstring(step) + L" failed, error " + std::to_wstring(::GetLastError());
}

void SetTimeouts(HINTERNET handle, const HttpLimits& limits) {
  const auto clamp = [](std::chrono::milliseconds value) {
    return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(value.count(), 1, 0x7FFFFFFF));
  };
  DWORD connect = clamp(limits.connectTimeout);
  DWORD receive = clamp(limits.receiveTimeout);
  ::InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  ::InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof receive);
  ::InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
  ::InternetSetOptionW(handle, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &receive, sizeof receive);
}

// A failed call's outcome. Wine does not always report a receive timeout
// as ERROR_INTERNET_TIMEOUT, so a call that failed after waiting the whole
// receive timeout counts as timed out too.
HttpOutcome FailureOf(DWORD error, Clock::time_point callStarted, const HttpLimits& limits) {
  if (error == ERROR_INTERNET_TIMEOUT) return HttpOutcome::TimedOut;
  if (Clock::now() - callStarted >= limits.receiveTimeout - std::chrono::milliseconds(100)) {
    return HttpOutcome::TimedOut;
  }
  if (error == ERROR_INTERNET_UNRECOGNIZED_SCHEME || error == ERROR_INTERNET_INVALID_URL)
    return HttpOutcome::BadAddress;
  return HttpOutcome::Unreachable;
}

// The request itself, on the helper thread.
HttpReply Transfer(const std::wstring& url, const HttpLimits& limits, Request& request, Clock::time_point deadline) {
  HttpReply reply;
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (!::InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
      parts.dwHostNameLength == 0) {
    reply.outcome = HttpOutcome::BadAddress;
    reply.error = L"not an http or https address";
    return reply;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo != nullptr) object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty()) object = L"/";

  InternetHandle session(::InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) {
    reply.error = LastErrorText(L"InternetOpen");
    return reply;
  }
  SetTimeouts(session.get(), limits);
  InternetHandle connection(
      ::InternetConnectW(session.get(), host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) {
    reply.outcome = HttpOutcome::Unreachable;
    reply.error = LastErrorText(L"InternetConnect");
    return reply;
  }
  SetTimeouts(connection.get(), limits);
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  InternetHandle http(
      ::HttpOpenRequestW(connection.get(), L"GET", object.c_str(), nullptr, nullptr, nullptr, flags, 0));
  if (!http) {
    reply.outcome = HttpOutcome::Unreachable;
    reply.error = LastErrorText(L"HttpOpenRequest");
    return reply;
  }
  SetTimeouts(http.get(), limits);
  static constexpr wchar_t kHeaders[] = L"Accept-Charset: utf-8\r\n";
  const Clock::time_point sent = Clock::now();
  if (!::HttpSendRequestW(http.get(), kHeaders, static_cast<DWORD>(std::size(kHeaders) - 1), nullptr, 0)) {
    const DWORD error = ::GetLastError();
    reply.outcome = error == ERROR_INTERNET_CANNOT_CONNECT ? HttpOutcome::Unreachable : FailureOf(error, sent, limits);
    reply.error = L"HttpSendRequest failed, error " + std::to_wstring(error);
    return reply;
  }
  DWORD status = 0;
  DWORD statusSize = sizeof status;
  if (!::HttpQueryInfoW(http.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize, nullptr)) {
    reply.error = LastErrorText(L"HttpQueryInfo");
    return reply;
  }
  reply.status = static_cast<int>(status);
  if (status != 200) {
    reply.outcome = HttpOutcome::BadStatus;
    reply.error = L"status " + std::to_wstring(status);
    return reply;
  }
  const std::size_t maxBytes = std::max<std::size_t>(1, limits.maxBytes);
  std::string body;
  // Large blocks: under Wine each InternetReadFile costs milliseconds, and
  // a megabyte in small blocks would outlast the deadline.
  std::vector<char> block(65536);
  for (;;) {
    if (request.cancel.load()) {
      reply.outcome = HttpOutcome::Stopped;
      return reply;
    }
    if (Clock::now() >= deadline) {
      reply.outcome = HttpOutcome::TimedOut;
      reply.error = L"the reply took longer than the deadline";
      return reply;
    }
    DWORD read = 0;
    const Clock::time_point reading = Clock::now();
    if (!::InternetReadFile(http.get(), block.data(), static_cast<DWORD>(block.size()), &read)) {
      const DWORD error = ::GetLastError();
      reply.outcome = FailureOf(error, reading, limits);
      reply.error = L"InternetReadFile failed, error " + std::to_wstring(error);
      return reply;
    }
    if (read == 0) break;
    if (read >= maxBytes - body.size()) {
      reply.outcome = HttpOutcome::TooLarge;
      reply.error = L"the reply reached " + std::to_wstring(maxBytes) + L" bytes";
      return reply;
    }
    body.append(block.data(), read);
  }
  reply.outcome = HttpOutcome::Ok;
  reply.body = std::move(body);
  return reply;
}

class WinInetHttp final : public HttpApi {
 public:
  HttpReply Get(const std::wstring& url, const HttpLimits& limits, const std::atomic<bool>* stop) override {
    const Clock::time_point deadline = Clock::now() + limits.deadline;
    auto request = std::make_shared<Request>();
    std::thread helper([request, url = Trim(url), limits, deadline] {
      HttpReply reply = Transfer(url, limits, *request, deadline);
      std::lock_guard lock(request->mutex);
      request->reply = std::move(reply);
      request->done = true;
      request->finished.notify_all();
    });
    std::unique_lock lock(request->mutex);
    for (;;) {
      if (request->finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return request->done; })) {
        lock.unlock();
        helper.join();
        return std::move(request->reply);
      }
      const bool stopped = stop != nullptr && stop->load();
      if (stopped || Clock::now() >= deadline) {
        request->cancel = true;
        lock.unlock();
        helper.detach();
        HttpReply reply;
        reply.outcome = stopped ? HttpOutcome::Stopped : HttpOutcome::TimedOut;
        reply.error = stopped ? L"stopped" : L"the reply took longer than the deadline";
        return reply;
      }
    }
  }
};

}  // namespace

std::shared_ptr<HttpApi> MakeSystemHttp() { return std::make_shared<WinInetHttp>(); }

}  // namespace kelvara::platform
