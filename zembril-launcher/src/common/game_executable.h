// The game's executable name. It is the release archives' format, so it stays "zembril.exe" on
// every platform (on Linux it is any executable file of that name).
#pragma once

#include <string_view>

namespace zembril {

inline constexpr std::string_view GAME_EXECUTABLE = "zembril.exe";

}  // namespace zembril
