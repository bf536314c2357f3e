// A raw TCP server on 127.0.0.1 for tests of misbehaving peers: it accepts connections, waits
// for the end of the request head, sends a fixed byte string, then either goes silent until it
// is stopped or closes the connection (a body cut short, a body longer than announced).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zembril::test {

class StallServer {
 public:
  enum class Then { Stall, Close };

  // response: bytes sent to each client after its request head (may be empty: nothing sent).
  explicit StallServer(std::string response = "", Then then = Then::Stall);
  ~StallServer();
  StallServer(const StallServer&) = delete;
  StallServer& operator=(const StallServer&) = delete;

  int port() const { return port_; }
  std::string base_url() const;  // "http://127.0.0.1:PORT"
  std::string url(std::string_view path) const;

  // Everything clients sent so far, all connections in arrival order.
  std::string received() const;
  int connections() const { return connections_.load(); }

 private:
  void serve();

  std::string response_;
  Then then_;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

}  // namespace zembril::test
