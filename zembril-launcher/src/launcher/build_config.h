// Settings fixed when an executable is built: the release server and an optional extra CA file.
// Each executable links its own generated definition (see zembril_add_build_config).
#pragma once

#include <string_view>

namespace zembril {

// Scheme and host of the release server, no trailing "/".
extern const std::string_view RELEASE_BASE_URL;
// A CA file trusted besides the system roots; empty in production builds.
extern const std::string_view EXTRA_CA_FILE;

}  // namespace zembril
