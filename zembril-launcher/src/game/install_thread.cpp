// The install thread's body and its starter.
#include "game/install_thread.h"

#include <exception>
#include <string>
#include <utility>

#include "common/worker_thread.h"
#include "versions/install.h"

namespace zembril {

void on_progress(const SharedSlot<InstallJob>& slot, GuiContext& gui, std::uint64_t downloaded,
                 std::uint64_t total) {
  {
    auto job = slot.lock();
    if (job->has_value()) {
      (*job)->downloaded = downloaded;
      (*job)->total = total;
    }
  }
  gui.request_repaint();
}

void install_thread_main(std::filesystem::path home, Release release, SharedSlot<InstallJob> slot,
                         std::shared_ptr<GuiContext> gui, HttpOptions options) {
  try {
    std::expected<void, std::string> result;
    try {
      result = download_and_install(
          home, release,
          [&](std::uint64_t downloaded, std::uint64_t total) {
            on_progress(slot, *gui, downloaded, total);
          },
          options);
    } catch (const FatalError&) {
      throw;
    } catch (const std::exception& error) {
      // Out of memory or the like: the job must still end, never stay in progress.
      result = std::unexpected(std::string(error.what()));
    }
    {
      auto job = slot.lock();
      if (job->has_value()) {
        if (result)
          (*job)->outcome = InstallDone{};
        else
          (*job)->outcome = InstallFailed{result.error()};
      }
    }
    gui->request_repaint();
  } catch (const FatalError&) {
    // A broken slot ends this thread; the UI thread meets the same error on its next access.
  }
}

void start_install_thread(std::filesystem::path home, Release release, SharedSlot<InstallJob> slot,
                          std::shared_ptr<GuiContext> gui, HttpOptions options) {
  start_worker_thread("install",
                      [home = std::move(home), release = std::move(release), slot = std::move(slot),
                       gui = std::move(gui), options = std::move(options)]() mutable {
                        install_thread_main(std::move(home), std::move(release), std::move(slot),
                                            std::move(gui), std::move(options));
                      });
}

}  // namespace zembril
