// The game-wait thread: waits for the game to end, reports how, brings the window back.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "common/shared_slot.h"
#include "game/game_state.h"
#include "platform/gui_context.h"
#include "platform/process.h"

namespace zembril {

// The status text for how the game ended: empty for exit code 0.
std::string game_end_text(const std::expected<ProcessEnd, std::string>& end);

// Waits, stores Exited with the end text, restores and focuses the window, asks for a repaint.
void game_wait_thread_main(ChildProcess child, SharedSlot<GameState> game_slot,
                           std::shared_ptr<GuiContext> gui);

// Runs game_wait_thread_main on a detached thread; a thread that cannot start is a FatalError.
void start_game_wait_thread(ChildProcess child, SharedSlot<GameState> game_slot,
                            std::shared_ptr<GuiContext> gui);

}  // namespace zembril
