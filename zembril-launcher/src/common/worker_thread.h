// Starting a detached worker thread: the release fetch, an install, a game watch.
#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "common/shared_slot.h"

namespace zembril {

// Runs body on a new detached thread. A thread that cannot be started is a FatalError for the
// caller; a FatalError met by the body (a broken slot) ends only that thread, and the UI thread
// meets the same broken slot at its next access.
template <typename Body>
void start_worker_thread(std::string_view what, Body body) {
  try {
    std::thread([body = std::move(body)]() mutable {
      try {
        std::move(body)();
      } catch (const FatalError&) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    throw FatalError("cannot start the " + std::string(what) + " thread: " + e.what());
  }
}

}  // namespace zembril
