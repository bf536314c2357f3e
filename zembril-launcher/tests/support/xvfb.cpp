// A private X server for window tests.
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace zembril::test {

namespace {

// Starts a helper that keeps none of this process's descriptors but the standard ones and,
// when given, `pass_fd` as descriptor 3: an inherited pipe would keep a reader waiting.
int spawn(std::vector<std::string> args, char** env, int pass_fd = -1, bool quiet = false,
          int stdin_fd = -1) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (pass_fd >= 0) ::posix_spawn_file_actions_adddup2(&actions, pass_fd, 3);
  if (stdin_fd >= 0) ::posix_spawn_file_actions_adddup2(&actions, stdin_fd, 0);
  if (quiet) {
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  ::posix_spawn_file_actions_addclosefrom_np(&actions, pass_fd >= 0 ? 4 : 3);
  pid_t pid = -1;
  int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
  ::posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

void stop(int pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

Xvfb::Xvfb(bool with_window_manager, int width, int height) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The server lives while this process holds the lifeline: a small shell waits on it and
  // ends the server when it closes, even when this process dies without its destructors.
  int lifeline[2];
  if (::pipe2(lifeline, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Only the write end of fds reaches Xvfb, as descriptor 3; it writes its display there.
  server_pid_ = spawn({"/bin/sh", "-c", "Xvfb \"$@\" </dev/null & x=$!; read -r _; kill $x; wait $x",
                       "sh", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0",
                       std::to_string(width) + "x" + std::to_string(height) + "x24"},
                      environ, fds[1], /*quiet=*/true, lifeline[0]);
  ::close(fds[1]);
  ::close(lifeline[0]);
  lifeline_ = lifeline[1];
  if (server_pid_ < 0) {
    ::close(fds[0]);
    ::close(lifeline_);
    throw std::runtime_error("cannot start Xvfb");
  }
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{fds[0], POLLIN, 0};
    if (::poll(&pfd, 1, 100) <= 0) continue;
    char buffer[16];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    stop_server();
    throw std::runtime_error("Xvfb did not report its display");
  }
  display_ = ":" + number.substr(0, number.find('\n'));

  if (with_window_manager) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")) continue;
      env_text.push_back(entry);
    }
    env_text.push_back("DISPLAY=" + display_);
    std::vector<char*> env;
    for (auto& entry : env_text) env.push_back(entry.data());
    env.push_back(nullptr);
    window_manager_pid_ = spawn({"openbox", "--sm-disable"}, env.data(), -1, /*quiet=*/true);
    if (window_manager_pid_ < 0) {
      stop_server();
      throw std::runtime_error("cannot start openbox");
    }
    // Give it a moment to take over the root window before windows are mapped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

Xvfb::~Xvfb() {
  stop(window_manager_pid_);
  stop_server();
}

void Xvfb::stop_server() {
  if (lifeline_ >= 0) ::close(lifeline_);
  lifeline_ = -1;
  for (int i = 0; i < 300; ++i) {
    if (::waitpid(server_pid_, nullptr, WNOHANG) == server_pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stop(server_pid_);
}

void Xvfb::use_in_this_process() const {
  ::setenv("DISPLAY", display_.c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
}

}  // namespace zembril::test
