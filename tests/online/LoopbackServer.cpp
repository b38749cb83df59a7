#include "online/LoopbackServer.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <stdexcept>

namespace kelvara::online::test {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
void CloseSocket(std::intptr_t s) { ::closesocket(static_cast<SOCKET>(s)); }
// Whether `s` becomes readable (or writable) within `ms`.
bool Ready(std::intptr_t s, bool forWrite, int ms) {
  // A timeout and a poll error both count as not ready.
  WSAPOLLFD fd{static_cast<SOCKET>(s), static_cast<SHORT>(forWrite ? POLLWRNORM : POLLRDNORM), 0};
  return ::WSAPoll(&fd, 1, ms) > 0;
}
struct WinsockStartup {
  WinsockStartup() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
};
#else
using Socket = int;
void CloseSocket(std::intptr_t s) { ::close(static_cast<int>(s)); }
bool Ready(std::intptr_t s, bool forWrite, int ms) {
  pollfd fd{static_cast<int>(s), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
  return ::poll(&fd, 1, ms) > 0;
}
#endif

// The longest a poll or sleep runs before `stopping_` is checked again.
constexpr int kSliceMs = 20;

}  // namespace

LoopbackConnection::LoopbackConnection(std::intptr_t socket, const std::atomic<bool>& stopping)
    : socket_(socket), stopping_(stopping) {}

bool LoopbackConnection::ReadRequest(std::string& head) {
  // Bytes are read until the blank line that ends a head, or until 64 KiB have arrived. That cap
  // still returns true without a terminator. The method gives up after 5 s, on stop, or when the
  // peer closes or errors. Any body is left unread.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    if (stopping_ || std::chrono::steady_clock::now() > until) return false;
    if (!Ready(socket_, false, kSliceMs)) continue;
    const auto got = ::recv(static_cast<Socket>(socket_), buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool LoopbackConnection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (stopping_) return false;
    if (!Ready(socket_, true, kSliceMs)) continue;
    // Each send covers at most 64 KiB of what is left; `put` may be shorter, and the loop then
    // sends the rest.
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 65536));
#ifdef _WIN32
    const int flags = 0;
#else
    // With MSG_NOSIGNAL, a peer that has closed makes `send` fail instead of raising SIGPIPE in
    // the test process.
    const int flags = MSG_NOSIGNAL;
#endif
    const auto put = ::send(static_cast<Socket>(socket_), bytes.data() + sent, chunk, flags);
    if (put <= 0) return false;
    sent += static_cast<std::size_t>(put);
  }
  return true;
}

bool LoopbackConnection::Wait(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
  }
  // A stop at the very end of the wait still reports false.
  return !stopping_;
}

LoopbackServer::LoopbackServer(Scenario scenario) : scenario_(std::move(scenario)) {
#ifdef _WIN32
  static WinsockStartup startup;
#endif
  const Socket s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; `getsockname` then reads back which one.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 16) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    CloseSocket(static_cast<std::intptr_t>(s));
    throw std::runtime_error("the loopback server could not listen");
  }
  listener_ = static_cast<std::intptr_t>(s);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  // Setting the flag first ends the acceptor loop, and joining it before the handlers means no
  // handler is added during the joins. Each handler's scenario sees the flag through its
  // connection and returns.
  stopping_ = true;
  acceptor_.join();
  std::lock_guard lock(mutex_);
  for (auto& handler : handlers_) handler.join();
  CloseSocket(listener_);
}

void LoopbackServer::AcceptLoop() {
  while (!stopping_) {
    if (!Ready(listener_, false, kSliceMs)) continue;
    const Socket client = ::accept(static_cast<Socket>(listener_), nullptr, nullptr);
#ifdef _WIN32
    if (client == INVALID_SOCKET) continue;
#else
    if (client < 0) continue;
#endif
    // Counted before the handler starts, so tests that wait on `Connections()` know the connection
    // was accepted.
    ++connections_;
    // The mutex keeps `handlers_` consistent with the destructor's joins.
    std::lock_guard lock(mutex_);
    handlers_.emplace_back([this, client] {
      LoopbackConnection connection(static_cast<std::intptr_t>(client), stopping_);
      scenario_(connection);
      // Closing the socket after the scenario returns is what signals the end of a reply.
      CloseSocket(static_cast<std::intptr_t>(client));
    });
  }
}

std::wstring LoopbackServer::Url(const std::wstring& path) const {
  return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
}

std::string LoopbackServer::Reply(int status, const std::string& body) {
  // Each reply declares its length and `Connection: close`. A status other than 200 gets the
  // phrase "Other"; for example, (404, "{}") gives "HTTP/1.1 404 Other" with Content-Length: 2 and
  // body {}.
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Other") +
         "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

LoopbackServer::Scenario LoopbackServer::Answer(int status, std::string body) {
  // The body is moved into the closure once, and each connection reuses that copy. Nothing is sent
  // unless a whole request head was read.
  return [status, body = std::move(body)](LoopbackConnection& c) {
    std::string head;
    if (c.ReadRequest(head)) c.Send(Reply(status, body));
  };
}

}  // namespace kelvara::online::test
