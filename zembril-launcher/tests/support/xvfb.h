// A private X server for window tests: Xvfb on a free display, without access control files,
// optionally with a window manager; both are stopped when the value goes.
#pragma once

#include <string>

namespace zembril::test {

class Xvfb {
 public:
  // Starts Xvfb (and openbox when with_window_manager); throws std::runtime_error on failure.
  explicit Xvfb(bool with_window_manager = false, int width = 1280, int height = 800);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }
  // Sets DISPLAY in this process (for windows opened in-process) and clears WAYLAND_DISPLAY.
  void use_in_this_process() const;

 private:
  void stop_server();
  int server_pid_ = -1;  // the shell that holds the server
  int lifeline_ = -1;
  int window_manager_pid_ = -1;
  std::string display_;
};

}  // namespace zembril::test
