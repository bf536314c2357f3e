// Choosing what to play: sibling game first, then an installed version, then a download.
#include "versions/play_target.h"

#include <algorithm>

#include "versions/version_rules.h"

namespace zembril {

// Fixes one version name first and only then looks for where it can come from, so a chosen version
// found nowhere ends in the error and is never replaced by another.
std::expected<PlayTarget, std::string> resolve_play_target(
    std::optional<std::string_view> chosen, const ReleaseList& releases,
    const std::vector<std::string>& installed, std::optional<std::string_view> sibling_version) {
  std::string version;
  if (chosen) {
    version = std::string(*chosen);
  } else {
    // The merged list is sorted newest first by number: with 1.10 released and 1.9 installed, the
    // front is 1.10.
    std::vector<std::string> known = merged_version_list(releases, installed, sibling_version);
    if (known.empty())
      return std::unexpected("Aucune version : pas de connexion, et aucune n'est installée.");
    version = std::move(known.front());
  }
  if (sibling_version && *sibling_version == version) return PlaySibling{};
  if (std::ranges::find(installed, version) != installed.end()) return PlayInstalled{version};
  const auto release = std::ranges::find(releases, version, &Release::version);
  if (release != releases.end()) return PlayDownload{*release};
  // Only a chosen name gets here, since one from the merged list matches a source above.
  return std::unexpected("La version " + version +
                         " n'est pas installée, et la liste des versions est indisponible.");
}

}  // namespace zembril
