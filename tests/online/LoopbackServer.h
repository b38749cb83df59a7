// A small HTTP server on 127.0.0.1 for the tests of the HTTP facility and
// the online workers: it listens on a free port, runs one scenario per
// connection on a thread of its own and stops (closing every connection)
// when destroyed. Scenarios wait in short slices and end when the server
// stops, so no test can hang on them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvara::online::test {

class LoopbackConnection {
 public:
  LoopbackConnection(std::intptr_t socket, const std::atomic<bool>& stopping);
  // Reads the request head (up to the blank line); false when none came.
  bool ReadRequest(std::string& head);
  // Sends everything; false when the peer went away or the server stops.
  bool Send(const std::string& bytes);
  // Waits `duration` unless the server stops first; false when it stopped.
  bool Wait(std::chrono::milliseconds duration);
  [[nodiscard]] bool Stopping() const { return stopping_.load(); }

 private:
  std::intptr_t socket_;
  const std::atomic<bool>& stopping_;
};

class LoopbackServer {
 public:
  using Scenario = std::function<void(LoopbackConnection&)>;
  explicit LoopbackServer(Scenario scenario);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  [[nodiscard]] int Port() const { return port_; }
  // "http://127.0.0.1:PORT" + path.
  [[nodiscard]] std::wstring Url(const std::wstring& path = L"/") const;
  [[nodiscard]] int Connections() const { return connections_.load(); }

  // A complete reply with a Content-Length.
  static std::string Reply(int status, const std::string& body);
  // Reads the request and sends Reply(status, body).
  static Scenario Answer(int status, std::string body);

 private:
  void AcceptLoop();

  Scenario scenario_;
  std::intptr_t listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> handlers_;
};

}  // namespace kelvara::online::test
