// A game installation beside the launcher's own executable; it counts as LAUNCHER_VERSION.
#pragma once

#include <filesystem>
#include <optional>

namespace zembril {

struct SiblingGame {
  std::filesystem::path root;  // nearest of the executable's directory and its ancestors holding `packs`
  std::filesystem::path exe;   // zembril.exe in the executable's own directory
};

// From the running executable's path.
std::optional<SiblingGame> find_sibling_game();
// From a given executable path (what find_sibling_game does once it knows the path).
std::optional<SiblingGame> find_sibling_game(const std::filesystem::path& launcher_exe);

}  // namespace zembril
