// A game installation beside the launcher's own executable; it counts as LAUNCHER_VERSION.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/version.h"

namespace zembril {

struct SiblingGame {
  std::filesystem::path
      root;  // nearest of the executable's directory and its ancestors holding `packs`
  std::filesystem::path exe;  // zembril.exe in the executable's own directory
};

// The version a sibling game counts as, for the version lists; none without one.
inline std::optional<std::string_view> sibling_version(bool sibling_present) {
  if (!sibling_present) return std::nullopt;
  return LAUNCHER_VERSION;
}
inline std::optional<std::string_view> sibling_version(const std::optional<SiblingGame>& sibling) {
  return sibling_version(sibling.has_value());
}

// From the running executable's path.
std::optional<SiblingGame> find_sibling_game();
// From a given executable path (what find_sibling_game does once it knows the path).
std::optional<SiblingGame> find_sibling_game(const std::filesystem::path& launcher_exe);

}  // namespace zembril
