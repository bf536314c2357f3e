// The value of the release slot: still loading, loaded with the list, or failed.
#pragma once

#include <string>
#include <variant>

#include "versions/release.h"

namespace zembril {

struct ReleasesLoading {};
struct ReleasesLoaded {
  ReleaseList releases;  // valid names, newest first
};
struct ReleasesFailed {
  std::string message;  // kept for a maintainer; nothing shows it
};

using ReleaseListState = std::variant<ReleasesLoading, ReleasesLoaded, ReleasesFailed>;

}  // namespace zembril
