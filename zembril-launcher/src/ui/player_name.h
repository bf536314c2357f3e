// Whether the text of the name field makes a valid player name once trimmed.
#pragma once

#include <string_view>

namespace zembril {

// is_valid_player_name of the name field trimmed of Unicode White_Space at both ends.
bool player_name_valid(std::string_view name_input);

}  // namespace zembril
