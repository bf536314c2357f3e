// The install thread: runs one download_and_install and reports progress and outcome through
// the install slot, asking the GUI for a repaint after each report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/shared_slot.h"
#include "platform/gui_context.h"
#include "platform/http_client.h"
#include "versions/install_progress.h"
#include "versions/release.h"

namespace zembril {

// Stores downloaded and total into the slot's job, when there is one, then asks for a repaint.
void on_progress(const SharedSlot<InstallJob>& slot, GuiContext& gui, std::uint64_t downloaded,
                 std::uint64_t total);

// The thread's body: installs, then sets the job's outcome when the slot still holds a job.
void install_thread_main(std::filesystem::path home, Release release, SharedSlot<InstallJob> slot,
                         std::shared_ptr<GuiContext> gui, HttpOptions options);

// Starts install_thread_main detached. Throws FatalError when no thread can be started.
void start_install_thread(std::filesystem::path home, Release release, SharedSlot<InstallJob> slot,
                          std::shared_ptr<GuiContext> gui, HttpOptions options);

}  // namespace zembril
