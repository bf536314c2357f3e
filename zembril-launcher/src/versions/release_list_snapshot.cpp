// Copying the release list out of the release slot.
#include "versions/release_list_snapshot.h"

namespace zembril {

ReleaseList release_list_snapshot(const SharedSlot<ReleaseListState>& slot) {
  auto guard = slot.lock();
  if (const auto* loaded = std::get_if<ReleasesLoaded>(&*guard)) return loaded->releases;
  return {};
}

}  // namespace zembril
