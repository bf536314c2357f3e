// What a press of play means: the sibling game, an installed version, or a release to download.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "versions/release.h"

namespace zembril {

struct PlaySibling {
  bool operator==(const PlaySibling&) const = default;
};
struct PlayInstalled {
  std::string version;  // started from versions/<version>
  bool operator==(const PlayInstalled&) const = default;
};
struct PlayDownload {
  Release release;  // installed first, then played
  bool operator==(const PlayDownload&) const = default;
};

using PlayTarget = std::variant<PlaySibling, PlayInstalled, PlayDownload>;

// chosen: the settings' version (absent: the newest known); releases: release_list_snapshot;
// installed: installed_versions; sibling_version: LAUNCHER_VERSION when a sibling game exists.
// Names are matched as exact text. The failure is the French message for the status line.
std::expected<PlayTarget, std::string> resolve_play_target(
    std::optional<std::string_view> chosen, const ReleaseList& releases,
    const std::vector<std::string>& installed, std::optional<std::string_view> sibling_version);

}  // namespace zembril
