// Copying the release list out of the release slot.
#include "versions/release_list_snapshot.h"

namespace zembril {

ReleaseList release_list_snapshot(const SharedSlot<ReleaseListState>& slot) {
  ReleaseList copy;
  release_list_snapshot_into(slot, copy);
  return copy;
}

void release_list_snapshot_into(const SharedSlot<ReleaseListState>& slot, ReleaseList& into) {
  auto guard = slot.lock();
  if (const auto* loaded = std::get_if<ReleasesLoaded>(&*guard)) {
    // Copy-assignment reuses the vector's elements and the strings' buffers where they fit.
    into = loaded->releases;
  } else {
    into.clear();
  }
}

}  // namespace zembril
