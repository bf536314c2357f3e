// The game-wait thread and the end texts: how the game ended reaches the game slot, and the
// window is brought back.
#include "game/game_wait_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/game_script.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"

namespace zembril {
namespace {

TEST(GameEndText, SaysHowTheGameEnded) {
  const std::string tail = ") : son journal est dans logs/zembril.log.";
  const std::string head = "Le jeu s'est arrêté sur une erreur (";
  // Exit code 0 gives an empty text. Small codes are expected in decimal (255), codes from
  // 0x80000000 up in hexadecimal: 3221225477 is 0xc0000005. A signal without a name loses its
  // parentheses, and a failed wait gives the error alone, with no word of the log.
  struct Case {
    std::expected<ProcessEnd, std::string> end;
    std::string text;
  } cases[] = {
      {ProcessExitCode{0}, ""},
      {ProcessExitCode{1}, head + "exit code: 1" + tail},
      {ProcessExitCode{255}, head + "exit code: 255" + tail},
      {ProcessExitCode{3221225477u}, head + "exit code: 0xc0000005" + tail},
      {ProcessExitCode{0x80000000u}, head + "exit code: 0x80000000" + tail},
      {ProcessKilledBySignal{11, "SIGSEGV"}, head + "signal: 11 (SIGSEGV)" + tail},
      {ProcessKilledBySignal{77, ""}, head + "signal: 77" + tail},
      {std::unexpected(std::string("No child processes")),
       "Le jeu s'est arrêté : No child processes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(game_end_text(c.end), c.text);
  }
}

// Waits (bounded) until the game slot leaves Running.
GameState wait_for_end(const SharedSlot<GameState>& slot) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    auto state = slot.snapshot();
    if (!std::holds_alternative<GameRunning>(state)) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // On a time-out the caller gets GameRunning back, so its check for GameExited fails instead of
  // the test hanging.
  return GameRunning{};
}

TEST(GameWaitThread, StoresTheEndTextThenRestoresFocusesAndRepaints) {
  test::TempDir dir;
  // The short sleep keeps the child alive for a while, so the slot can still be Running when the
  // wait below begins.
  test::write_script(dir.path() / "zembril.exe", "sleep 0.1\nexit 1");
  auto child = start_process(dir.path() / "zembril.exe", dir.path(), false);
  ASSERT_TRUE(child.has_value()) << child.error();
  SharedSlot<GameState> slot(GameRunning{});
  auto gui = std::make_shared<test::RecordingGuiContext>();
  // The child process is moved into the thread here, so `child` must not be used after this line.
  start_game_wait_thread(std::move(*child), slot, gui);

  auto state = wait_for_end(slot);
  ASSERT_TRUE(std::holds_alternative<GameExited>(state));
  EXPECT_EQ(std::get<GameExited>(state).message,
            "Le jeu s'est arrêté sur une erreur (exit code: 1) : son journal est dans "
            "logs/zembril.log.");
  // The commands and the repaint follow the slot write; give the thread a moment to finish.
  for (int i = 0; i < 200 && gui->repaints() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The order counts: the window is restored first and focused second.
  EXPECT_EQ(gui->commands(), (std::vector{WindowCommand::Restore, WindowCommand::Focus}));
  EXPECT_EQ(gui->repaints(), 1);
}

TEST(GameWaitThread, AGameKilledBySignalIsNamed) {
  test::TempDir dir;
  // $$ is the shell's own process number, so the process that start_process began dies of the
  // signal itself and leaves no exit code.
  test::write_script(dir.path() / "zembril.exe", "kill -TERM $$");
  auto child = start_process(dir.path() / "zembril.exe", dir.path(), false);
  ASSERT_TRUE(child.has_value()) << child.error();
  SharedSlot<GameState> slot(GameRunning{});
  // Called directly on the test's thread rather than through start_game_wait_thread, so the slot
  // holds its final state on return and no polling is needed.
  game_wait_thread_main(std::move(*child), slot, std::make_shared<test::RecordingGuiContext>());
  auto state = slot.snapshot();
  ASSERT_TRUE(std::holds_alternative<GameExited>(state));
  EXPECT_EQ(std::get<GameExited>(state).message,
            "Le jeu s'est arrêté sur une erreur (signal: 15 (SIGTERM)) : son journal est dans "
            "logs/zembril.log.");
}

}  // namespace
}  // namespace zembril
