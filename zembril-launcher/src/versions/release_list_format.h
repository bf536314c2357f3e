// The strict reader of versions.json: one JSON array of releases, each an object
// {version, url, sha256, size, notes?} or an array [version, url, sha256, size, notes?].
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "versions/release.h"

namespace zembril {

// Every entry as written, in order (names are not checked here). The error text is the
// reader's own (English) and names the element and the key or record at fault.
std::expected<ReleaseList, std::string> parse_release_list(std::string_view text);

}  // namespace zembril
