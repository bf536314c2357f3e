// Taking the release list out of the release slot.
#include "versions/release_list_snapshot.h"

namespace zembril {
namespace {

const SharedReleaseList& empty_release_list() {
  static const SharedReleaseList empty = std::make_shared<const ReleaseList>();
  return empty;
}

}  // namespace

ReleaseSnapshot release_list_snapshot(const SharedSlot<ReleaseListState>& slot) {
  auto guard = slot.lock();
  if (const auto* loaded = std::get_if<ReleasesLoaded>(&*guard)) return {loaded->releases, false};
  return {empty_release_list(), std::holds_alternative<ReleasesLoading>(*guard)};
}

}  // namespace zembril
