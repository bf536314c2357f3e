// The play action and the game launch: what each answer of the version choice does, the
// failures that start nothing, one game and one reported job at a time, and the whole road
// from a release on a loopback server to a running game.
#include <gtest/gtest.h>

#include <fstream>
#include <variant>

#include "game/play.h"
#include "launcher/launcher_app.h"
#include "support/demo_release.h"
#include "support/game_script.h"
#include "support/launcher_app_fixture.h"
#include "zembril/profile/profile.h"

namespace zembril {
namespace {

using test::LauncherAppTest;

// Looks at a snapshot, so the slot's lock is not held by the test while it compares.
bool game_idle(const LauncherApp& app) {
  return std::holds_alternative<GameIdle>(app.game_slot.snapshot());
}

TEST_F(LauncherAppTest, AGameThatCannotStartLeavesTheSlotIdleAndTheWindowAsItWas) {
  // Installed (the file exists) but not executable.
  std::filesystem::create_directories(home_dir.path() / "versions" / "1.0");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // play() tries to run it. A file created this way has no execute bit, which is what gives
  // "Permission denied".
  std::ofstream(home_dir.path() / "versions" / "1.0" / "zembril.exe") << "not a program";
  auto& app = make_app();
  app.play(gui);
  EXPECT_EQ(app.status, "Impossible de lancer le jeu : Permission denied");
  EXPECT_TRUE(game_idle(app));
  // No command at all means that the window is not minimised ahead of a start that then fails.
  EXPECT_TRUE(gui->commands().empty());
}

TEST_F(LauncherAppTest, AProfileThatCannotBeSavedStartsNothing) {
  // The script would leave started.txt behind, so a game started in spite of the failed save can
  // be noticed below.
  install_game("1.0", "echo started > started.txt");
  std::filesystem::create_directory(home_dir.path() / "profile.toml");  // cannot be written
  auto& app = make_app();
  // Plain spaces and a tab around the name; the trimmed form is what the profile must hold, even
  // when writing it fails.
  app.name_input = "  Alix \t";
  app.play(gui);
  EXPECT_TRUE(app.status.starts_with("Impossible d'enregistrer le profil : ")) << app.status;
  EXPECT_EQ(app.profile.name, "Alix");  // kept in memory all the same
  EXPECT_TRUE(game_idle(app));
  EXPECT_TRUE(gui->commands().empty());
  EXPECT_FALSE(std::filesystem::exists(home_dir.path() / "versions" / "1.0" / "started.txt"));
}

TEST_F(LauncherAppTest, LaunchSavesTheTrimmedNameAndStartsTheGameInItsDirectory) {
  install_game("1.0", "pwd > where.txt");
  auto& app = make_app();
  // U+00A0 and U+2003 take several bytes each in UTF-8, so trimming byte by byte with ASCII rules
  // would leave them in the name.
  app.name_input = "\u00a0Éloïse\u2003";  // Unicode white space around
  app.play(gui);
  // The script writes where.txt while it runs, so the file is read after the game's end has been
  // reported.
  ASSERT_TRUE(frames_until_game_reported());
  EXPECT_EQ(profile::load_profile(home_dir.path()).name, "Éloïse");
  std::ifstream where(home_dir.path() / "versions" / "1.0" / "where.txt");
  std::string line;
  std::getline(where, line);
  // canonical() resolves symbolic links, so a temporary directory reached through a link does not
  // make the two paths differ.
  EXPECT_EQ(line, std::filesystem::canonical(home_dir.path() / "versions" / "1.0").string());
}

TEST_F(LauncherAppTest, TheSiblingGameRunsInItsRoot) {
  auto root = home_dir.path() / "game";
  std::filesystem::create_directories(root / "packs");
  test::write_script(root / "bin" / "zembril.exe", "pwd > where.txt");
  auto launcher_config = config();
  // The sibling is found from the launcher's own path: the launcher is said to be in bin, next to
  // the game, and packs lies one level up. The launcher file itself need not exist.
  launcher_config.launcher_exe = root / "bin" / "zembril-launcher";
  auto& app = make_app(launcher_config);
  ASSERT_TRUE(app.sibling_game.has_value());
  app.play(gui);
  ASSERT_TRUE(frames_until_game_reported());
  // The script writes to a relative name, so the file landing in the root and not in bin shows
  // which working directory the game was given.
  EXPECT_TRUE(std::filesystem::exists(root / "where.txt"));
}

TEST_F(LauncherAppTest, NothingKnownGivesTheNoVersionMessage) {
  auto& app = make_app();
  app.play(gui);
  EXPECT_EQ(app.status, "Aucune version : pas de connexion, et aucune n'est installée.");
  // The message alone would not show that no download was begun; an empty install slot does.
  EXPECT_FALSE(app.install_slot.snapshot().has_value());
}

TEST_F(LauncherAppTest, PlayChangesNothingWhileAnInstallRuns) {
  // Version 1.0 is ready to run, so without the job put into the slot below play() would have a
  // game to start.
  install_game("1.0", "echo started > started.txt");
  auto& app = make_app();
  *app.install_slot.lock() = InstallProgress{"2.0", InstallInProgress{}, 1, 10};
  app.status = "avant";
  EXPECT_TRUE(install_in_progress(app.install_slot));
  app.play(gui);
  EXPECT_EQ(app.status, "avant");
  EXPECT_TRUE(game_idle(app));
  // The running job belongs to 2.0 and was not begun by this play, so it must not be marked to
  // start a game when it ends.
  EXPECT_FALSE(app.play_after_install);
}

// A finished or failed job stays in the slot until a frame takes it, so a filled slot alone does
// not mean that work is going on.
TEST_F(LauncherAppTest, OnlyAJobInProgressCountsAsAnInstallInProgress) {
  auto& app = make_app();
  EXPECT_FALSE(install_in_progress(app.install_slot));
  *app.install_slot.lock() = InstallProgress{"2.0", InstallDone{}, 10, 10};
  EXPECT_FALSE(install_in_progress(app.install_slot));
  *app.install_slot.lock() = InstallProgress{"2.0", InstallFailed{"non"}, 1, 10};
  EXPECT_FALSE(install_in_progress(app.install_slot));
}

TEST_F(LauncherAppTest, ASecondPlayWhileTheGameRunsStartsNoSecondGame) {
  // The play button of the frame that started a game still counts no game running.
  install_game("1.0", "echo started >> ../../starts.txt\nsleep 0.3");
  auto& app = make_app();
  // No frame runs between the two calls, so the second must learn from the game slot itself that a
  // game is running. The script's sleep keeps the first game alive meanwhile.
  app.play(gui);
  app.play(gui);
  ASSERT_TRUE(frames_until_game_reported());
  std::ifstream starts(home_dir.path() / "starts.txt");
  int lines = 0;
  // Each start appends one line to the file in the home directory, two levels above versions/1.0,
  // so the line count is the number of games started.
  for (std::string line; std::getline(starts, line);) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(gui->commands().front(), WindowCommand::Minimise);
  // The window commands of one complete run, with Minimise as the first of them.
  EXPECT_EQ(gui->commands().size(), 3u);
}

TEST_F(LauncherAppTest, AFinishedJobNotYetTakenIsReportedBeforeAnyNewDownload) {
  test::DemoReleaseServer server({{"2.0", 0.0}});
  auto& app = make_app(config(server.base_url()));
  // The list must be loaded first, so that 2.0 is there to be downloaded. Otherwise an untouched
  // slot would prove nothing about the waiting job.
  ASSERT_TRUE(frames_until(
      [&] { return std::holds_alternative<ReleasesLoaded>(app.release_slot.snapshot()); }));
  // The job of another version finished after this frame's update looked at the slot.
  *app.install_slot.lock() = InstallProgress{"1.5", InstallFailed{"Échec d'avant"}, 1, 10};
  app.status = "avant";
  app.play(gui);
  EXPECT_EQ(app.status, "avant");
  EXPECT_FALSE(app.play_after_install);
  ASSERT_TRUE(app.install_slot.snapshot().has_value());
  // play() must leave the finished job of 1.5 in place; overwriting it with a job for 2.0 would
  // lose its failure message.
  EXPECT_EQ(app.install_slot.snapshot()->version, "1.5");
  // One frame takes the job out of the slot and shows its message as the status.
  frame();
  EXPECT_EQ(app.status, "Échec d'avant");
  EXPECT_EQ(server.archive_downloads(), 0);
}

TEST_F(LauncherAppTest, ANewVersionIsDownloadedInstalledAndStarted) {
  test::DemoReleaseServer server({{"1.9", 0.0}, {"2.0", 0.2}});
  auto& app = make_app(config(server.base_url()));
  ASSERT_TRUE(frames_until(
      [&] { return std::holds_alternative<ReleasesLoaded>(app.release_slot.snapshot()); }));
  app.status = "avant";
  app.play(gui);
  // play() clears the old status at once, before any frame runs.
  EXPECT_EQ(app.status, "");
  // This flag carries the wish to play across the frames of the download, and it is cleared again
  // once the game has been started.
  EXPECT_TRUE(app.play_after_install);
  // The slot is filled inside play() itself, so the job can be seen without waiting for a frame.
  auto job = app.install_slot.snapshot();
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->version, "2.0");
  // Index 1 is 2.0, the second release handed to the server. The total is known from the list
  // before the archive has arrived.
  EXPECT_EQ(job->total, server.releases()[1].size);
  // The next frames take the Done job, report it and start the game.
  ASSERT_TRUE(frames_until([&] { return !game_idle(app); })) << app.status;
  EXPECT_EQ(app.status, "Version 2.0 installée.");
  EXPECT_EQ(app.installed, std::vector<std::string>{"2.0"});
  EXPECT_FALSE(app.play_after_install);
  ASSERT_TRUE(frames_until_game_reported());
  EXPECT_EQ(app.status, "");
  auto dir = home_dir.path() / "versions" / "2.0";
  EXPECT_TRUE(std::filesystem::exists(dir / test::DEMO_MARKER));
  EXPECT_TRUE(std::filesystem::exists(dir / "logs" / "zembril.log"));
  // The partly downloaded archive must be gone once the version is installed.
  EXPECT_FALSE(std::filesystem::exists(home_dir.path() / "versions" / "2.0.zip.part"));
  EXPECT_EQ(server.archive_downloads(), 1);
}

}  // namespace
}  // namespace zembril
