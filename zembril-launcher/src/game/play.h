// The play action's helpers shared with the play button.
#pragma once

#include "launcher/shared_slot.h"
#include "versions/install_progress.h"

namespace zembril {

// The install slot holds a job still InProgress. Locks the slot for the test only.
bool install_in_progress(const SharedSlot<InstallJob>& install_slot);

}  // namespace zembril
