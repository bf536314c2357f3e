// The process layer on POSIX: posix_spawn with a working directory and only the standard
// descriptors, waitpid.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/process.h"

extern char** environ;

namespace zembril {

namespace {

std::string system_text(int error) {
  return std::generic_category().message(error);
}

}  // namespace

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  pid_ = other.pid_;
  other.pid_ = -1;
  return *this;
}

std::expected<ProcessEnd, std::string> ChildProcess::wait() {
  if (pid_ <= 0) return std::unexpected(system_text(ECHILD));
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid_, &status, 0);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return std::unexpected(system_text(errno));
  pid_ = -1;
  if (WIFSIGNALED(status)) {
    int signal = WTERMSIG(status);
    const char* abbrev = ::sigabbrev_np(signal);
    return ProcessKilledBySignal{signal, abbrev ? std::string("SIG") + abbrev : std::string()};
  }
  return ProcessExitCode{static_cast<unsigned int>(WEXITSTATUS(status))};
}

std::expected<ChildProcess, std::string> start_process(const std::filesystem::path& exe,
                                                       const std::filesystem::path& working_dir,
                                                       bool /*console*/) {
  // The child changes directory before exec, so a relative program path must not move with it.
  std::error_code ec;
  std::filesystem::path program = std::filesystem::absolute(exe, ec);
  if (ec) return std::unexpected(ec.message());

  posix_spawn_file_actions_t actions;
  if (int error = ::posix_spawn_file_actions_init(&actions))
    return std::unexpected(system_text(error));
  int error = ::posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  // The game gets the standard handles only: no socket of a request still in flight, no file
  // that a worker thread holds open at this moment.
  if (error == 0) error = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  if (error == 0) {
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    error = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  }
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::unexpected(system_text(error));
  return ChildProcess(pid);
}

}  // namespace zembril
