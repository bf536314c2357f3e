// A LauncherApp in a temporary home for tests: a recording GUI handle, headless ImGui frames,
// no release server unless one is given, and games that are small shell scripts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "launcher/launcher_app.h"
#include "support/env_override.h"
#include "support/imgui_harness.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"

namespace zembril::test {

// Waits (bounded) until the release-fetch thread has stored its outcome: a test that sets the
// list itself must come after it, and a test must not end while the thread is still in the
// network library (the process would exit under it).
void wait_for_release_fetch(const LauncherApp& app);

class LauncherAppTest : public ::testing::Test {
 protected:
  LauncherAppTest();
  ~LauncherAppTest() override;

  // Config for a server at base_url (default: a loopback port nothing listens on).
  LauncherConfig config(std::string base_url = "https://127.0.0.1:9") const;
  LauncherApp& make_app(std::optional<LauncherConfig> launcher_config = std::nullopt);

  // Writes versions/<version>/zembril.exe as a shell script with this body.
  void install_game(const std::string& version, const std::string& body) const;

  void frame();
  // Runs frames until done() holds, at most for the time-out. True when it held.
  bool frames_until(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Frames until the game slot no longer holds Running and its end was reported.
  bool frames_until_game_reported();

  TempDir home_dir;
  EnvOverride env;
  std::shared_ptr<RecordingGuiContext> gui = std::make_shared<RecordingGuiContext>();
  ImGuiHarness harness;
  std::unique_ptr<LauncherApp> app;
};

}  // namespace zembril::test
