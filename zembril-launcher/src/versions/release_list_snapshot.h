// The release list as the UI reads it: the shared list when loaded, an empty one while loading
// or after a failure.
#pragma once

#include "common/shared_slot.h"
#include "versions/release_list_state.h"

namespace zembril {

struct ReleaseSnapshot {
  SharedReleaseList releases;  // never null
  bool loading = false;        // the slot still holds Loading
};

// Locks the slot only to copy one reference. Throws FatalError when the slot is poisoned.
ReleaseSnapshot release_list_snapshot(const SharedSlot<ReleaseListState>& slot);

}  // namespace zembril
