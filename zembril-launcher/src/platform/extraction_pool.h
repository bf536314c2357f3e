// Running the jobs of an extraction on a few threads: each worker takes the next job until none
// is left or one failed, and the first failure is the outcome.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace zembril {

// Runs job(worker, index) for every index below `count` on `workers` threads, the caller's
// among them (worker 0); a thread that cannot be started leaves its share to the others.
// Gives the first failure's message, or nothing.
std::optional<std::string> run_extraction_jobs(
    std::size_t count, unsigned workers,
    const std::function<std::optional<std::string>(unsigned worker, std::size_t index)>& job);

}  // namespace zembril
