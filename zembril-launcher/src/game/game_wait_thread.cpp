// The game-wait thread and the end texts of a game.
#include "game/game_wait_thread.h"

#include <cstdio>

#include "common/worker_thread.h"

namespace zembril {

namespace {

// Turns the end of a game process into a French status text and carries it from a waiting thread
// to the UI thread. The starter moves the child, a slot reference and the GUI context into a
// detached thread, which blocks until the game ends, stores the result in the slot and wakes the
// window.
struct EndDetail {
  std::string operator()(const ProcessExitCode& exit) const {
    // Windows reports crashes as NTSTATUS codes, which read better in hexadecimal.
    char hex[16];
    // The top bit selects hexadecimal: 0xC0000005 gives "exit code: 0xc0000005" instead of
    // 3221225477, while 3 stays "exit code: 3".
    if (exit.code & 0x80000000u) {
      std::snprintf(hex, sizeof hex, "%x", exit.code);
      return std::string("exit code: 0x") + hex;
    }
    return "exit code: " + std::to_string(exit.code);
  }
  std::string operator()(const ProcessKilledBySignal& killed) const {
    std::string text = "signal: " + std::to_string(killed.signal);
    if (!killed.name.empty()) text += " (" + killed.name + ")";
    return text;
  }
};

}  // namespace

std::string game_end_text(const std::expected<ProcessEnd, std::string>& end) {
  if (!end) return "Le jeu s'est arrêté : " + end.error();
  if (const auto* exit = std::get_if<ProcessExitCode>(&*end); exit && exit->code == 0) return {};
  return "Le jeu s'est arrêté sur une erreur (" + std::visit(EndDetail{}, *end) +
         ") : son journal est dans logs/zembril.log.";
}

void game_wait_thread_main(ChildProcess child, SharedSlot<GameState> game_slot,
                           std::shared_ptr<GuiContext> gui) {
  // The wait lasts as long as the game, so it finishes before the slot is locked; the UI thread
  // locks that slot every frame.
  std::string text = game_end_text(child.wait());
  *game_slot.lock() = GameExited{std::move(text)};
  // The state is already stored, so the frame requested here finds GameExited.
  gui->send_window_command(WindowCommand::Restore);
  gui->send_window_command(WindowCommand::Focus);
  gui->request_repaint();
}

void start_game_wait_thread(ChildProcess child, SharedSlot<GameState> game_slot,
                            std::shared_ptr<GuiContext> gui) {
  start_worker_thread("game-wait", [child = std::move(child), game_slot = std::move(game_slot),
                                    gui = std::move(gui)]() mutable {
    game_wait_thread_main(std::move(child), std::move(game_slot), std::move(gui));
  });
}

}  // namespace zembril
