// Starting the game as a child process and waiting for it to end.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <variant>

namespace zembril {

// How a child process ended.
struct ProcessExitCode {
  unsigned int code;
};
struct ProcessKilledBySignal {
  int signal;
  std::string name;  // such as "SIGKILL"; empty when the system knows none
};
using ProcessEnd = std::variant<ProcessExitCode, ProcessKilledBySignal>;

// A started child process; waited for once. Move-only.
class ChildProcess {
 public:
  explicit ChildProcess(int pid) : pid_(pid) {}
  ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;  // a child never waited for keeps running on its own

  int pid() const { return pid_; }
  // Blocks until the child ends; the system's text on failure.
  std::expected<ProcessEnd, std::string> wait();

 private:
  int pid_;
};

// Starts `exe` in `working_dir` with no arguments, the launcher's environment and its standard
// handles; no other descriptor of the launcher reaches the game. `console` asks for the game's
// console window where the system has one (no effect on Linux). The system's text on failure.
std::expected<ChildProcess, std::string> start_process(const std::filesystem::path& exe,
                                                       const std::filesystem::path& working_dir,
                                                       bool console);

}  // namespace zembril
