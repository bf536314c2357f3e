// The install job held by the install slot: which version, how far, and how it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zembril {

struct InstallInProgress {};
struct InstallDone {};
struct InstallFailed {
  std::string message;  // becomes the status line
};

using InstallOutcome = std::variant<InstallInProgress, InstallDone, InstallFailed>;

struct InstallProgress {
  std::string version;
  InstallOutcome outcome;
  std::uint64_t downloaded = 0;
  std::uint64_t total = 0;
};

// The install slot holds at most one job.
using InstallJob = std::optional<InstallProgress>;

inline bool install_in_progress(const InstallJob& job) {
  return job.has_value() && std::holds_alternative<InstallInProgress>(job->outcome);
}

}  // namespace zembril
