// The release list as the UI reads it: a copy when loaded, empty while loading or after failure.
#pragma once

#include "launcher/shared_slot.h"
#include "versions/release_list_state.h"

namespace zembril {

// Locks the slot only for the copy. Throws FatalError when the slot is poisoned.
ReleaseList release_list_snapshot(const SharedSlot<ReleaseListState>& slot);

// The same copy, written into `into`: a vector kept across frames keeps its capacity and that of
// its texts, so a steady frame copies without allocating. `into` stays the caller's own copy.
void release_list_snapshot_into(const SharedSlot<ReleaseListState>& slot, ReleaseList& into);

}  // namespace zembril
