// Whether the text of the name field makes a valid player name once trimmed.
#pragma once

#include <string_view>

namespace zembril {

// The text without Unicode white space at both ends.
std::string_view trim_white_space(std::string_view utf8);

// is_valid_player_name of the trimmed name field.
bool player_name_valid(std::string_view name_input);

}  // namespace zembril
