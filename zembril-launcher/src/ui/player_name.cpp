// The player-name rule applied to the name field after trimming its white space.
#include "ui/player_name.h"

#include "zembril/profile/profile.h"
#include "zembril/profile/text.h"

namespace zembril {

bool player_name_valid(std::string_view name_input) {
  return profile::is_valid_player_name(profile::trim_white_space(name_input));
}

}  // namespace zembril
