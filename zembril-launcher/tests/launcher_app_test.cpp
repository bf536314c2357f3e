// The application object: its construction in a temporary home and its per-frame steps (game
// end, finished install, repaint policy, auto-play), with real game processes.
#include "launcher/launcher_app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <variant>

#include "common/version.h"
#include "news/changelog.h"
#include "support/launcher_app_fixture.h"
#include "support/launcher_driver.h"

namespace zembril {
namespace {

using test::LauncherAppTest;

// A game that counts its starts in a file of the home and ends at once.
const char* COUNTING_GAME = "echo started >> ../../starts.txt";

// Each start appends one line. The game's "../../" leads from versions/<name>/ up to the home,
// where this file is looked for; if no game has started the file is missing, the first getline
// fails and the count is 0.
int game_starts(const std::filesystem::path& home) {
  std::ifstream in(home / "starts.txt");
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

TEST_F(LauncherAppTest, ConstructionReadsTheHomeAndStartsQuietly) {
  install_game("1.2", "exit 0");
  install_game("1.10", "exit 0");
  std::ofstream(home_dir.path() / "profile.toml") << "name = \"Alix\"\n";
  std::ofstream(home_dir.path() / "launcher.toml") << "console = true\nversion = \"1.2\"\n";
  auto& app = make_app();
  EXPECT_EQ(app.home, home_dir.path());
  EXPECT_EQ(app.profile.name, "Alix");
  EXPECT_EQ(app.name_input, "Alix");
  EXPECT_TRUE(app.settings.console);
  EXPECT_EQ(app.settings.version, "1.2");
  EXPECT_TRUE(app.identity.has_value());
  EXPECT_TRUE(std::filesystem::exists(home_dir.path() / "identity.key"));
  EXPECT_EQ(app.status, "");
  EXPECT_FALSE(app.sibling_game.has_value());
  // Newest first, with the parts compared as numbers: 10 is above 2, whereas a plain text order
  // from high to low would put "1.2" first.
  EXPECT_EQ(app.installed, (std::vector<std::string>{"1.10", "1.2"}));
  EXPECT_TRUE(app.news.key.empty());
  EXPECT_EQ(app.news.section, news_section_for_version(BUILTIN_NOTES, LAUNCHER_VERSION));
  EXPECT_FALSE(app.install_slot.snapshot().has_value());
  EXPECT_TRUE(std::holds_alternative<GameIdle>(app.game_slot.snapshot()));
  EXPECT_FALSE(app.auto_play);
  EXPECT_FALSE(app.play_after_install);
  // Nothing is written at start but the identity.
  EXPECT_EQ(test::file_text(home_dir.path() / "profile.toml"), "name = \"Alix\"\n");
  // The release-fetch thread reports once, whatever the outcome.
  EXPECT_TRUE(frames_until(
      [&] { return !std::holds_alternative<ReleasesLoading>(app.release_slot.snapshot()); }));
}

TEST_F(LauncherAppTest, AnIdentityThatCannotBeMadeIsTheOneReportedStartUpFailure) {
  // A home that is a file: nothing can be read or created in it.
  auto home_file = home_dir.path() / "home-is-a-file";
  std::ofstream(home_file) << "x";
  // The home is chosen while the application is constructed, so the variable has to be set before
  // make_app().
  env.set("ZEMBRIL_HOME", home_file.string());
  auto& app = make_app();
  EXPECT_FALSE(app.identity.has_value());
  EXPECT_TRUE(app.status.starts_with("Impossible de créer l'identité : ")) << app.status;
  // Longer than the prefix alone, so a cause must follow it; its words come from the system and
  // are not compared.
  EXPECT_GT(app.status.size(), std::string("Impossible de créer l'identité : ").size());
  // With no profile to read, the field starts with the default name.
  EXPECT_EQ(app.name_input, "Explorateur");
  EXPECT_TRUE(app.installed.empty());
  frame();  // the window still works
  EXPECT_TRUE(app.status.starts_with("Impossible de créer l'identité : "));
}

TEST_F(LauncherAppTest, AutoPlayPressesPlayOnTheFirstFrameOnlyEvenWithAnEmptyValue) {
  // The variable's presence counts, not its value: an empty one starts the game just as "1" does.
  for (const char* value : {"", "1"}) {
    SCOPED_TRACE(std::string("ZEMBRIL_LAUNCHER_PLAY=") + value);
    // Both passes share one home, so without this the second would count the first one's start too
    // and find 2.
    std::filesystem::remove(home_dir.path() / "starts.txt");
    install_game("2.0", COUNTING_GAME);
    env.set("ZEMBRIL_LAUNCHER_PLAY", value);
    auto& app = make_app();
    EXPECT_TRUE(app.auto_play);
    frame();
    EXPECT_FALSE(app.auto_play);
    EXPECT_FALSE(
        std::holds_alternative<GameIdle>(app.game_slot.snapshot()));  // running, or just ended
    ASSERT_TRUE(frames_until_game_reported());
    // Further frames after the game's end give a second launch its chance to show; the count must
    // stay at 1.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(game_starts(home_dir.path()), 1);
  }
}

TEST_F(LauncherAppTest, WithoutTheVariableNothingStartsByItself) {
  // A version ready to play, so that the missing variable is the only thing holding the launch
  // back.
  install_game("2.0", COUNTING_GAME);
  auto& app = make_app();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(std::holds_alternative<GameIdle>(app.game_slot.snapshot()));
  EXPECT_EQ(game_starts(home_dir.path()), 0);
}

TEST_F(LauncherAppTest, ADoneInstallRescansReportsAndPlaysOnceMore) {
  auto& app = make_app();
  EXPECT_TRUE(app.installed.empty());
  // The install thread has just put the version in place and reported Done.
  install_game("3.1", COUNTING_GAME);
  *app.install_slot.lock() = InstallProgress{"3.1", InstallDone{}, 10, 10};
  // As if Play had been pressed before the version was there: the flag asks for a launch once the
  // install is done, and the setting names the version to start.
  app.play_after_install = true;
  app.settings.version = "3.1";
  // This single frame does it all: it rescans the versions, sets the status, empties the slot and
  // starts the game. The list was empty until now, so 3.1 can only come from the rescan.
  frame();
  EXPECT_EQ(app.installed, std::vector<std::string>{"3.1"});
  EXPECT_EQ(app.status, "Version 3.1 installée.");
  // The flag and the slot are both cleared in the frame that acts on them; left set, they would
  // make the next frame report or play again.
  EXPECT_FALSE(app.play_after_install);
  EXPECT_FALSE(app.install_slot.snapshot().has_value());
  EXPECT_FALSE(
      std::holds_alternative<GameIdle>(app.game_slot.snapshot()));  // running, or just ended
  ASSERT_TRUE(frames_until_game_reported());
  EXPECT_EQ(game_starts(home_dir.path()), 1);
}

TEST_F(LauncherAppTest, ADoneInstallWithoutReplayOnlyReports) {
  auto& app = make_app();
  install_game("3.1", COUNTING_GAME);
  *app.install_slot.lock() = InstallProgress{"3.1", InstallDone{}, 10, 10};
  // The replay flag is still false, as construction leaves it, so the frame reports the install
  // and the game slot stays idle.
  frame();
  EXPECT_EQ(app.status, "Version 3.1 installée.");
  EXPECT_TRUE(std::holds_alternative<GameIdle>(app.game_slot.snapshot()));
}

TEST_F(LauncherAppTest, AFailedInstallShowsItsMessageAndDoesNotReplay) {
  // A playable version is in place, so a wrongful replay would have a game to start and would show
  // in the game slot.
  install_game("1.0", COUNTING_GAME);
  auto& app = make_app();
  *app.install_slot.lock() =
      InstallProgress{"2.0", InstallFailed{"Somme de contrôle fausse"}, 5, 10};
  app.play_after_install = true;
  frame();
  EXPECT_EQ(app.status, "Somme de contrôle fausse");
  // A failure drops the pending replay as well; otherwise a later install that succeeds would
  // start a game nobody asked for.
  EXPECT_FALSE(app.play_after_install);
  EXPECT_FALSE(app.install_slot.snapshot().has_value());
  EXPECT_TRUE(std::holds_alternative<GameIdle>(app.game_slot.snapshot()));
}

TEST_F(LauncherAppTest, AJobInProgressStaysInTheSlot) {
  auto& app = make_app();
  *app.install_slot.lock() = InstallProgress{"2.0", InstallInProgress{}, 5, 10};
  // A marker text: a frame that took the unfinished job for a finished one would overwrite it.
  app.status = "avant";
  frame();
  EXPECT_EQ(app.status, "avant");
  EXPECT_TRUE(app.install_slot.snapshot().has_value());
}

TEST_F(LauncherAppTest, FramesAskForTheNextOneExceptWhileAGameRuns) {
  auto& app = make_app();
  // A handle of the frames' own, apart from the one the release-fetch thread repaints.
  auto frames_gui = std::make_shared<test::RecordingGuiContext>();
  harness.frame([&] { app.update(frames_gui); });
  EXPECT_EQ(frames_gui->repaints(), 1);
  *app.game_slot.lock() = GameRunning{};
  // GameRunning was put in the slot by hand, with no process behind it. The two frames add no
  // request, so the count stays at the 1 left by the idle frame.
  harness.frames(2, [&] { app.update(frames_gui); });
  EXPECT_EQ(frames_gui->repaints(), 1);
}

TEST_F(LauncherAppTest, TheGameEndReachesTheStatusLineOnce) {
  // The body is the shell script run as the game, the status what its end must leave. A clean exit
  // leaves an empty line, an error names its exit code, and in the last case "$$" is the script's
  // own process id, so it kills itself and ends by a signal with no exit code.
  struct Case {
    const char* body;
    std::string status;
  } cases[] = {
      {"exit 0", ""},
      {"exit 1",
       "Le jeu s'est arrêté sur une erreur (exit code: 1) : son journal est dans "
       "logs/zembril.log."},
      {"kill -KILL $$",
       "Le jeu s'est arrêté sur une erreur (signal: 9 (SIGKILL)) : son journal est dans "
       "logs/zembril.log."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    install_game("1.0", c.body);
    auto& app = make_app();
    // An older message on the line shows that a clean exit really empties it, rather than just
    // adding nothing.
    app.status = "un message d'avant";
    app.play(gui);
    EXPECT_FALSE(
        std::holds_alternative<GameIdle>(app.game_slot.snapshot()));  // running, or just ended
    EXPECT_EQ(app.status, "un message d'avant");  // a launch leaves the status as it was
    ASSERT_TRUE(frames_until_game_reported());
    EXPECT_EQ(app.status, c.status);
    // The end is consumed by the frame that reports it; a second report would replace this text.
    app.status = "plus tard";
    frame();
    EXPECT_EQ(app.status, "plus tard");
  }
}

TEST_F(LauncherAppTest, TheWindowIsMinimisedForTheGameAndBroughtBackAfter) {
  // Half a second keeps the game alive while the first check reads the commands, so the minimising
  // is seen by itself.
  install_game("1.0", "sleep 0.5");
  auto& app = make_app();
  app.play(gui);
  EXPECT_EQ(gui->commands(), std::vector{WindowCommand::Minimise});
  ASSERT_TRUE(frames_until_game_reported());
  // Comparing whole vectors fixes the order and the number: one minimise at the launch, then the
  // restore before the focus once the end is reported.
  EXPECT_EQ(gui->commands(),
            (std::vector{WindowCommand::Minimise, WindowCommand::Restore, WindowCommand::Focus}));
}

}  // namespace
}  // namespace zembril
