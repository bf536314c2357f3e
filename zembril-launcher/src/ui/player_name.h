// Whether the text of the name field makes a valid player name once trimmed.
#pragma once

#include <string_view>

#include "zembril/profile/text.h"

namespace zembril {

// The name field is trimmed of Unicode White_Space at both ends before it is tested or saved.
using profile::trim_white_space;

// is_valid_player_name of the trimmed name field.
bool player_name_valid(std::string_view name_input);

}  // namespace zembril
