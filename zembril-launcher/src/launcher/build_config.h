// Settings fixed when a launcher executable is built: the release server and an optional extra CA
// file. Only main.cpp reads them; each launcher executable links its own generated definition
// (see zembril_add_build_config), so the core library and the tests never depend on them.
#pragma once

#include <string_view>

namespace zembril {

// Scheme and host of the release server, no trailing "/".
extern const std::string_view RELEASE_BASE_URL;
// A CA file trusted besides the system roots; empty in production builds.
extern const std::string_view EXTRA_CA_FILE;

}  // namespace zembril
