// The one fetch of the release list per run, on a detached thread.
#include "launcher/release_fetch_thread.h"

#include <exception>

#include "common/worker_thread.h"
#include "versions/release_list_fetch.h"

namespace zembril {

void release_fetch_thread_main(SharedSlot<ReleaseListState> slot, std::shared_ptr<GuiContext> gui,
                               std::string base_url, HttpOptions options) {
  ReleaseListState outcome;
  try {
    auto releases = fetch_release_list(base_url, options);
    if (releases)
      outcome = ReleasesLoaded(std::move(*releases));
    else
      outcome = ReleasesFailed{std::move(releases.error())};
  } catch (const std::exception& e) {
    // Out of memory while reading, for one: the list stays out of reach like any failure.
    outcome = ReleasesFailed{std::string("Liste des versions indisponible : ") + e.what()};
  }
  try {
    *slot.lock() = std::move(outcome);
  } catch (const FatalError&) {
    return;  // the slot was broken by another thread; the UI thread will meet it
  }
  gui->request_repaint();
}

void start_release_fetch_thread(SharedSlot<ReleaseListState> slot, std::shared_ptr<GuiContext> gui,
                                std::string base_url, HttpOptions options) {
  start_worker_thread("release-fetch",
                      [slot = std::move(slot), gui = std::move(gui), base_url = std::move(base_url),
                       options = std::move(options)]() mutable {
                        release_fetch_thread_main(std::move(slot), std::move(gui),
                                                  std::move(base_url), std::move(options));
                      });
}

}  // namespace zembril
