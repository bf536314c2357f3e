// The launcher's own version: shown in the header, and the version the sibling game counts as.
#pragma once

#include <string_view>

namespace zembril {

inline constexpr std::string_view LAUNCHER_VERSION = "1.0.1";

}  // namespace zembril
