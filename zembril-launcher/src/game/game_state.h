// The value of the game slot: no game, a game running, or a game that ended with a message.
#pragma once

#include <string>
#include <variant>

namespace zembril {

struct GameIdle {};
struct GameRunning {};
struct GameExited {
  std::string message;  // empty for a clean exit (code 0)
};

using GameState = std::variant<GameIdle, GameRunning, GameExited>;

}  // namespace zembril
