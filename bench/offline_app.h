// The application in a fresh temporary home, its release server a closed loopback port: the
// fetch thread has failed by the time the constructor returns, so a list a benchmark stores in
// the slot is not replaced in the middle of the run.
#pragma once

#include <chrono>
#include <memory>
#include <thread>
#include <variant>

#include "launcher/launcher_app.h"
#include "support/env_override.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"

namespace zembril::bench {

// ZEMBRIL_HOME set to the home for as long as it lives; no auto-play.
struct HomeEnvironment {
  explicit HomeEnvironment(const test::TempDir& home) {
    env.set("ZEMBRIL_HOME", home.path().string());
    env.unset("ZEMBRIL_LAUNCHER_PLAY");
  }
  test::EnvOverride env;
};

struct OfflineApp {
  OfflineApp() : app(gui, config_for(home)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::holds_alternative<ReleasesLoading>(*app.release_slot.lock()) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  test::TempDir home;
  HomeEnvironment environment{home};
  std::shared_ptr<test::RecordingGuiContext> gui = std::make_shared<test::RecordingGuiContext>();
  LauncherApp app;

 private:
  static LauncherConfig config_for(const test::TempDir& home) {
    LauncherConfig config;
    config.release_base_url = "https://127.0.0.1:9";
    config.launcher_exe = home.path() / "zembril-launcher";
    return config;
  }
};

}  // namespace zembril::bench
