// The release-list request and what is made of its answer.
#include "versions/release_list_fetch.h"

#include <algorithm>

#include "versions/release_list_format.h"
#include "versions/version_rules.h"

namespace zembril {

// Requests the list, parses it, filters the names and sorts what is left; a failed request or
// parse ends the fetch, while a bad name such as 1.0-beta costs only its own entry.
void filter_release_list(ReleaseList& releases) {
  std::erase_if(releases,
                [](const Release& release) { return !is_valid_version_name(release.version); });
}

std::expected<ReleaseList, std::string> fetch_release_list(std::string_view base_url,
                                                           const HttpOptions& options) {
  const std::string url = std::string(base_url) + "/versions.json";
  auto text = http_get_text(url, options);
  if (!text) return std::unexpected("Liste des versions indisponible : " + text.error());
  auto releases = parse_release_list(*text);
  if (!releases) return std::unexpected("Liste des versions illisible : " + releases.error());
  filter_release_list(*releases);
  // The sort is stable, so 1.0 and 1.00, which compare equal, stay in the server's order.
  sort_newest_first(*releases);
  return releases;
}

}  // namespace zembril
