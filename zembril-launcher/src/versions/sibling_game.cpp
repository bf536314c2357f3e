// Finding a game installation beside the launcher's own executable.
#include "versions/sibling_game.h"

#include <system_error>

#include "common/game_executable.h"
#include "platform/executable_path.h"

namespace zembril {

std::optional<SiblingGame> find_sibling_game() {
  auto exe = executable_path();
  if (!exe) return std::nullopt;
  return find_sibling_game(*exe);
}

std::optional<SiblingGame> find_sibling_game(const std::filesystem::path& launcher_exe) {
  std::filesystem::path dir = launcher_exe.parent_path();
  if (dir.empty()) return std::nullopt;
  std::error_code ec;
  // The nearest directory holding `packs`, from the executable's own up to the root.
  std::optional<std::filesystem::path> root;
  for (std::filesystem::path candidate = dir;; candidate = candidate.parent_path()) {
    if (std::filesystem::is_directory(candidate / "packs", ec)) {
      root = candidate;
      break;
    }
    if (candidate.parent_path() == candidate || candidate.parent_path().empty()) break;
  }
  if (!root) return std::nullopt;
  std::filesystem::path exe = dir / GAME_EXECUTABLE;
  if (!std::filesystem::is_regular_file(exe, ec)) return std::nullopt;
  return SiblingGame{*root, exe};
}

}  // namespace zembril
