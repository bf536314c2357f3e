// The real launcher under Xvfb against a loopback HTTPS release server: a click on JOUER
// downloads, checks, installs and starts the newest version, the window steps aside while the
// game runs; a second start of the same home plays the installed version by itself, offline.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/demo_release.h"
#include "support/launcher_driver.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"
#include "support/xvfb.h"

namespace zembril {
namespace {

using namespace std::chrono_literals;

void say(const std::string& step) { std::printf("e2e: %s\n", step.c_str()); }

TEST(EndToEnd, PlayDownloadsInstallsAndStartsTheNewestVersionThenPlaysItOffline) {
  test::Xvfb xvfb(/*with_window_manager=*/true);
  test::TempDir home;
  const std::filesystem::path output = ZEMBRIL_E2E_OUTPUT_DIR;
  std::filesystem::create_directories(output);
  // The launcher trusts the CA file its build names; this run's CA goes there.
  std::filesystem::copy_file(test::shared_test_certificates().ca_file, ZEMBRIL_E2E_CA_FILE,
                             std::filesystem::copy_options::overwrite_existing);

  {
    test::DemoReleaseServer server({{"1.0.0", 3.0, 0}, {"1.1.0", 3.0, 0}}, ZEMBRIL_E2E_PORT);
    test::PlayRoad road{ZEMBRIL_E2E_LAUNCHER, home.path(), output, xvfb.display(), "1.1.0",
                        [&] { return server.list_requests(); }};
    auto outcome = test::drive_play_road(road, say);
    EXPECT_TRUE(outcome.window_found);
    EXPECT_TRUE(outcome.list_served);
    ASSERT_TRUE(outcome.game_started) << test::file_text(output / "launcher.log");
    EXPECT_TRUE(outcome.minimised_while_running);
    EXPECT_TRUE(outcome.game_ended);
    EXPECT_TRUE(outcome.restored_after);
    EXPECT_TRUE(outcome.alive_after);
    EXPECT_FALSE(outcome.screenshots.empty());
    EXPECT_EQ(server.archive_downloads(), 1);
  }
  const auto versions = home.path() / "versions";
  EXPECT_EQ(test::file_text(home.path() / "profile.toml"), "name = \"Explorateur\"\n");
  EXPECT_EQ(test::file_text(versions / "1.1.0" / test::DEMO_MARKER), "1.1.0\n");
  EXPECT_FALSE(std::filesystem::exists(versions / "1.0.0"));
  for (const auto& entry : std::filesystem::directory_iterator(versions))
    EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
  EXPECT_TRUE(std::filesystem::exists(versions / "1.1.0" / "NOTES.md"));

  // Second start, server gone: auto-play starts the installed version with no click.
  std::filesystem::remove(versions / "1.1.0" / test::DEMO_MARKER);
  test::LauncherProcess again(ZEMBRIL_E2E_LAUNCHER,
                              {{"DISPLAY", xvfb.display()},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"ZEMBRIL_HOME", home.path().string()},
                               {"ZEMBRIL_LAUNCHER_PLAY", ""}},
                              output / "launcher-offline.log");
  EXPECT_TRUE(test::wait_until(
      [&] { return std::filesystem::exists(versions / "1.1.0" / test::DEMO_MARKER); }, 20s))
      << test::file_text(output / "launcher-offline.log");
  EXPECT_TRUE(again.running());
  // The game outlives nothing of the test: wait for its second end before the home goes.
  const auto log = versions / "1.1.0" / "logs" / "zembril.log";
  EXPECT_TRUE(test::wait_until(
      [&] {
        std::string text = test::file_text(log);
        return text.find("ended") != text.rfind("ended");
      },
      20s));
  again.stop();
}

// The same play from the keyboard alone: Tab through the name field, the skin button, the
// version box and the console box to JOUER, and Return on it.
TEST(EndToEnd, TabToJouerAndReturnDownloadsAndStartsTheNewestVersion) {
  test::Xvfb xvfb(/*with_window_manager=*/true);
  test::TempDir home;
  const std::filesystem::path output = std::filesystem::path(ZEMBRIL_E2E_OUTPUT_DIR) / "keys";
  std::filesystem::create_directories(output);
  std::filesystem::copy_file(test::shared_test_certificates().ca_file, ZEMBRIL_E2E_CA_FILE,
                             std::filesystem::copy_options::overwrite_existing);
  test::DemoReleaseServer server({{"1.0.0", 1.0, 0}, {"1.1.0", 1.0, 0}}, ZEMBRIL_E2E_PORT);
  test::PlayRoad road{ZEMBRIL_E2E_LAUNCHER, home.path(), output, xvfb.display(), "1.1.0",
                      [&] { return server.list_requests(); }};
  road.keys = "Tab Tab Tab Tab Tab Return";
  auto outcome = test::drive_play_road(road, say);
  EXPECT_TRUE(outcome.window_found);
  ASSERT_TRUE(outcome.game_started) << test::file_text(output / "launcher.log");
  EXPECT_TRUE(outcome.game_ended);
  EXPECT_EQ(server.archive_downloads(), 1);
  EXPECT_EQ(test::file_text(home.path() / "profile.toml"), "name = \"Explorateur\"\n");
}

TEST(EndToEnd, AWindowThatCannotOpenIsReportedOnStandardErrorWithStatus1) {
  test::TempDir dir;
  test::LauncherProcess launcher(ZEMBRIL_PRODUCTION_LAUNCHER,
                                 {{"DISPLAY", ":4095"},
                                  {"WAYLAND_DISPLAY", std::nullopt},
                                  {"ZEMBRIL_HOME", dir.path().string()}},
                                 dir.path() / "stderr.txt");
  EXPECT_EQ(launcher.wait_exit(10s), 1);
  EXPECT_TRUE(test::file_text(dir.path() / "stderr.txt").starts_with("Error: "))
      << test::file_text(dir.path() / "stderr.txt");
}

// GTK serves the file dialog only and is loaded when the dialog opens: the executable does not
// ask for it, nor for the libraries it brings, at start.
TEST(EndToEnd, TheLauncherDoesNotLinkGtk) {
  const std::string needed =
      test::command_output(std::string("readelf -d ") + ZEMBRIL_PRODUCTION_LAUNCHER + " 2>&1");
  ASSERT_NE(needed.find("libglfw"), std::string::npos) << needed;
  for (const char* library : {"libgtk-3", "libgdk-3", "libgobject-2", "libglib-2"})
    EXPECT_EQ(needed.find(library), std::string::npos) << library << "\n" << needed;
}

}  // namespace
}  // namespace zembril
