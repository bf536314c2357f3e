// The value of the release slot: still loading, loaded with the list, or failed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "versions/release.h"

namespace zembril {

// The list is never changed once read, so every reader shares one copy.
using SharedReleaseList = std::shared_ptr<const ReleaseList>;

struct ReleasesLoading {};
struct ReleasesLoaded {
  ReleasesLoaded() : ReleasesLoaded(ReleaseList{}) {}
  explicit ReleasesLoaded(ReleaseList list)
      : releases(std::make_shared<const ReleaseList>(std::move(list))) {}

  SharedReleaseList releases;  // valid names, newest first; never null
};
struct ReleasesFailed {
  std::string message;  // kept for a maintainer; nothing shows it
};

using ReleaseListState = std::variant<ReleasesLoading, ReleasesLoaded, ReleasesFailed>;

}  // namespace zembril
