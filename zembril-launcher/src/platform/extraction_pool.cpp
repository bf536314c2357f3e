// The worker threads of an extraction.
#include "platform/extraction_pool.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zembril {

std::optional<std::string> run_extraction_jobs(
    std::size_t count, unsigned workers,
    const std::function<std::optional<std::string>(unsigned worker, std::size_t index)>& job) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::optional<std::string> error;
  const auto work = [&](unsigned worker) {
    while (!failed.load()) {
      // Each index is claimed once. With count 3 and two workers, both stop on claims 3 and 4.
      const std::size_t i = next.fetch_add(1);
      if (i >= count) return;
      if (auto message = job(worker, i)) {
        std::lock_guard lock(mutex);
        // Jobs already running elsewhere still finish after a failure; the first to take the lock
        // keeps its message, whatever its index.
        if (!error) error = std::move(*message);
        failed.store(true);
        return;
      }
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned worker = 1; worker < workers; ++worker) {
    try {
      helpers.emplace_back(work, worker);
    } catch (const std::system_error&) {
      break;  // fewer helpers: the work still gets done
    }
  }
  work(0);
  // The helpers use this function's locals by reference, so they must end before it returns; after
  // that, error needs no lock.
  for (auto& helper : helpers) helper.join();
  return error;
}

}  // namespace zembril
