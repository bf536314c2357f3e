// The raw TCP test server: one poll loop over the listening socket, its clients and a pipe
// that wakes it for stopping.
#include "support/stall_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembril::test {
namespace {

// Accepts loopback connections and plays the same fixed bytes to each once its request head is
// complete, then leaves it open or closes it. The constructor listens before it starts the thread,
// so a client may connect as soon as the object exists. Client records stay on the serving thread;
// only the received bytes, under the mutex, and the atomic connection count are shared while it
// runs.
struct Client {
  int fd;
  std::string head;  // request bytes until the blank line
  bool answered = false;
  std::size_t sent = 0;
};

void set_non_blocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

StallServer::StallServer(std::string response, Then then)
    : response_(std::move(response)), then_(then) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_fd_ < 0) throw std::runtime_error("stall server: socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one; getsockname below reads back which.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe(wake_pipe_) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("stall server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  set_non_blocking(listen_fd_);
  thread_ = std::thread([this] { serve(); });
}

StallServer::~StallServer() {
  const char stop = 's';
  // One byte makes the pipe readable and ends the loop. The descriptors are closed after the join,
  // because the thread polls them until then.
  [[maybe_unused]] auto written = ::write(wake_pipe_[1], &stop, 1);
  thread_.join();
  ::close(listen_fd_);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
}

std::string StallServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string StallServer::url(std::string_view path) const {
  return base_url() + std::string(path);
}

std::string StallServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void StallServer::serve() {
  std::vector<Client> clients;
  for (;;) {
    // Rebuilt each round: slot 0 is the pipe, slot 1 the listener, and client i has slot i + 2.
    std::vector<pollfd> fds{{wake_pipe_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
    for (const Client& client : clients) {
      // POLLOUT is asked for only while bytes remain. An idle socket is nearly always writable, so
      // asking for it then would make poll return at once and spin.
      const bool sending = client.answered && client.sent < response_.size();
      fds.push_back({client.fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) break;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd >= 0) {
        set_non_blocking(fd);
        clients.push_back({fd, {}});
        connections_.fetch_add(1);
      }
    }
    // A client accepted in this round has no slot yet and waits for the next: with two clients
    // polled there are 4 slots, and the new one, i = 2, fails 4 < 4.
    for (std::size_t i = 0; i < clients.size() && i + 2 < fds.size(); ++i) {
      Client& client = clients[i];
      const short events = fds[i + 2].revents;
      bool closed = false;
      if (events & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          closed = true;
        } else {
          std::lock_guard lock(mutex_);
          received_.append(buffer, static_cast<std::size_t>(n));
          if (!client.answered) {
            client.head.append(buffer, static_cast<std::size_t>(n));
            // The search runs over the whole head so far, so a blank line split between two reads
            // is still found.
            client.answered = client.head.find("\r\n\r\n") != std::string::npos;
          }
        }
      }
      if (!closed && client.answered && client.sent < response_.size()) {
        const ssize_t n = ::send(client.fd, response_.data() + client.sent,
                                 response_.size() - client.sent, MSG_NOSIGNAL);
        if (n > 0)
          client.sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
          closed = true;
      }
      // With an empty response this holds as soon as the head is complete, since 0 == 0.
      if (!closed && then_ == Then::Close && client.answered && client.sent == response_.size())
        closed = true;
      if (closed) {
        ::shutdown(client.fd, SHUT_WR);
        ::close(client.fd);
        // Only marked here; erasing inside the loop would shift later clients away from their poll
        // slots.
        client.fd = -1;
      }
    }
    std::erase_if(clients, [](const Client& client) { return client.fd < 0; });
  }
  for (const Client& client : clients) ::close(client.fd);
}

}  // namespace zembril::test
