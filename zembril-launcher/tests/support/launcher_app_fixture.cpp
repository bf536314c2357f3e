// A LauncherApp in a temporary home for tests.
#include "support/launcher_app_fixture.h"

#include <thread>
#include <variant>

#include "support/game_script.h"
#include "support/test_ca.h"

namespace zembril::test {

// Prepares a LauncherApp in a temporary home for each test and runs its update inside headless
// frames. The constructor sets the environment before any app exists; a test then calls make_app,
// which must come before the first frame. Replacing the app and ending the test both wait for the
// release slot to leave ReleasesLoading, for 2000 polls of 5 ms, about ten seconds, at most.
void wait_for_release_fetch(const LauncherApp& app) {
  for (int i = 0; i < 2000; ++i) {
    if (!std::holds_alternative<ReleasesLoading>(app.release_slot.snapshot())) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

LauncherAppTest::~LauncherAppTest() {
  if (app) wait_for_release_fetch(*app);
}

LauncherAppTest::LauncherAppTest() {
  env.set("ZEMBRIL_HOME", home_dir.path().string());
  env.unset("ZEMBRIL_LAUNCHER_PLAY");
  unset_proxy_variables(env);
}

LauncherConfig LauncherAppTest::config(std::string base_url) const {
  LauncherConfig result;
  result.release_base_url = std::move(base_url);
  result.http.extra_ca_file = shared_test_certificates().ca_file.string();
  result.http.connect_timeout = std::chrono::seconds(5);
  result.http.stall_timeout = std::chrono::seconds(5);
  // Beside a launcher in the home, where no game lies unless a test puts one.
  result.launcher_exe = home_dir.path() / "launcher" / "zembril-launcher";
  return result;
}

LauncherApp& LauncherAppTest::make_app(std::optional<LauncherConfig> launcher_config) {
  if (app) wait_for_release_fetch(*app);
  // The new app is constructed before the assignment destroys the old one, so both exist for a
  // moment.
  app = std::make_unique<LauncherApp>(gui, launcher_config ? *launcher_config : config());
  return *app;
}

void LauncherAppTest::install_game(const std::string& version, const std::string& body) const {
  write_script(home_dir.path() / "versions" / version / "zembril.exe", body);
}

void LauncherAppTest::frame() {
  harness.frame([&] { app->update(gui); });
}

bool LauncherAppTest::frames_until(const std::function<bool()>& done,
                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // done() is asked after each frame, so it sees what that update changed. A time-out of zero runs
  // no frame and gives false.
  while (std::chrono::steady_clock::now() < deadline) {
    frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool LauncherAppTest::frames_until_game_reported() {
  // The first frame that leaves GameIdle in the slot ends the wait, so start the game before
  // calling this.
  return frames_until(
      [&] { return std::holds_alternative<GameIdle>(app->game_slot.snapshot()); });
}

}  // namespace zembril::test
