// The demo of scripts/run on a machine without a display: a private Xvfb, the demo release
// server, the demo launcher build on a fresh home, JOUER pressed as the end-to-end test does.
// Usage: zembril-demo-headless LAUNCHER PORT CA_FILE OUTPUT_DIR
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "support/demo_release.h"
#include "support/launcher_driver.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"
#include "support/xvfb.h"

int main(int argc, char** argv) {
  using namespace zembril::test;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s LAUNCHER PORT CA_FILE OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    Xvfb xvfb(/*with_window_manager=*/true);
    std::filesystem::copy_file(shared_test_certificates().ca_file, argv[3],
                               std::filesystem::copy_options::overwrite_existing);
    DemoReleaseServer server(demo_versions(), std::atoi(argv[2]));
    TempDir home;
    std::printf("demo: release server at %s, launcher home %s\n", server.base_url().c_str(),
                home.path().c_str());
    PlayRoad road{argv[1], home.path(), argv[4], xvfb.display(), server.releases().front().version,
                  [&] { return server.list_requests(); }};
    auto outcome = drive_play_road(road, [](const std::string& step) {
      std::printf("demo: %s\n", step.c_str());
      std::fflush(stdout);
    });
    for (const auto& shot : outcome.screenshots) std::printf("demo: screenshot %s\n", shot.c_str());
    bool ok = outcome.game_started && outcome.game_ended && outcome.alive_after;
    std::printf("demo: %s\n", ok ? "the launcher installed and played the newest version"
                                 : "the demo did not go through; see launcher.log");
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
}
