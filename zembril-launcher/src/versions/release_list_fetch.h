// Fetching the release list: GET <base>/versions.json, read strictly, invalid names dropped,
// newest first.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "versions/release.h"

namespace zembril {

// Removes the entries whose version is not a valid version name; the others keep their order.
void filter_release_list(ReleaseList& releases);

// The list of the release server at base_url (scheme and host, no trailing "/"). The failure
// text is "Liste des versions indisponible : …" when the request or the body failed and
// "Liste des versions illisible : …" when the text breaks the format.
std::expected<ReleaseList, std::string> fetch_release_list(std::string_view base_url,
                                                           const HttpOptions& options);

}  // namespace zembril
