// The release-fetch thread: fetches the list once, stores the outcome in the release slot,
// then asks for a repaint.
#pragma once

#include <memory>
#include <string>

#include "common/shared_slot.h"
#include "platform/gui_context.h"
#include "platform/http_client.h"
#include "versions/release_list_state.h"

namespace zembril {

// Runs on its own thread. Replaces Loading by Loaded or Failed under the lock, then, with the
// lock released, requests a repaint. A poisoned slot just ends the thread.
void release_fetch_thread_main(SharedSlot<ReleaseListState> slot, std::shared_ptr<GuiContext> gui,
                               std::string base_url, HttpOptions options);

// Starts release_fetch_thread_main detached. Throws FatalError when no thread can be started.
void start_release_fetch_thread(SharedSlot<ReleaseListState> slot, std::shared_ptr<GuiContext> gui,
                                std::string base_url, HttpOptions options);

}  // namespace zembril
