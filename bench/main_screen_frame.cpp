// CPU cost of one headless frame of the main screen (background, cards, settings card), and
// the heap allocations it makes beyond ImGui's own buffers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "launcher/launcher_app.h"
#include "support/env_override.h"
#include "support/imgui_harness.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"
#include "ui/main_screen.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counts every allocation of the program; ImGui's own go through its allocator hooks instead.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that these frees pair with the mallocs above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace zembril {
namespace {

void BM_MainScreenFrame(benchmark::State& state) {
  test::TempDir home;
  test::EnvOverride env;
  env.set("ZEMBRIL_HOME", home.path().string());
  env.unset("ZEMBRIL_LAUNCHER_PLAY");
  auto gui = std::make_shared<test::RecordingGuiContext>();
  LauncherConfig config;
  config.release_base_url = "https://127.0.0.1:9";
  config.launcher_exe = home.path() / "zembril-launcher";
  LauncherApp app(gui, config);
  ReleaseList releases;
  for (const char* v : {"1.3.0", "1.2.0", "1.1.0"})
    releases.push_back({v, "https://x/a.zip", "", 1, ""});
  *app.release_slot.lock() = ReleasesLoaded{releases};
  app.status = "Version 1.2.0 installée.";

  test::ImGuiHarness harness;
  const auto draw = [&] { test::in_central_panel([&] { main_screen_ui(app, gui, false); }); };
  harness.frames(5, draw);  // the first frames size ImGui's own buffers
  const long before = allocations.load();
  for (auto _ : state) harness.frame(draw);
  state.counters["allocs/frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zembril

BENCHMARK_MAIN();
