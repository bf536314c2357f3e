// The player profile (profile.toml) and the rule a player name must pass.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zembril::profile {

inline constexpr std::string_view DEFAULT_PLAYER_NAME = "Explorateur";

struct Profile {
  std::string name{DEFAULT_PLAYER_NAME};

  static std::expected<Profile, std::string> parse(std::string_view text);
  std::string serialize() const;
  bool operator==(const Profile&) const = default;
};

// Never fails: a missing, unreadable or invalid file gives the default name.
Profile load_profile(const std::filesystem::path& home);
std::expected<void, std::string> save_profile(const Profile& profile,
                                              const std::filesystem::path& home);

// 3 to 16 code points, each a letter (Alphabetic), a digit (Nd, Nl, No), "_" or "-".
// The caller trims first. Allocates nothing.
bool is_valid_player_name(std::string_view utf8_name);

}  // namespace zembril::profile
