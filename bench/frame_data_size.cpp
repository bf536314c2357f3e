// UI-thread CPU of one headless frame (LauncherApp::update, main screen included) as the data
// grows: 10 releases beside 20,000, short notes beside 10 MB of notes in the shown version,
// and a short chosen version beside a 1 MB one. Each pair runs side by side in one run; the
// frame should cost about the same whatever the size.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "launcher/launcher_app.h"
#include "offline_app.h"
#include "support/imgui_harness.h"
#include "support/recording_gui_context.h"

namespace zembril {
namespace {

std::string notes_of(std::size_t bytes) {
  std::string notes = "## 2.0.0 — beaucoup\n";
  while (notes.size() < bytes) notes += "- Nouveau : une ligne de notes de plus pour la liste.\n";
  return notes;
}

// Arg 0: release count; arg 1: bytes of notes of the newest release; arg 2: bytes of the chosen
// version's name (0: none chosen).
void BM_FrameWithData(benchmark::State& state) {
  bench::OfflineApp offline;
  LauncherApp& app = offline.app;
  const std::shared_ptr<test::RecordingGuiContext>& gui = offline.gui;

  ReleaseList releases;
  const auto count = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i < count; ++i) {
    const std::string v = "1." + std::to_string(count - i);
    releases.push_back(
        {v, "https://releases.zembril.invalid/zembril-" + v + ".zip", std::string(64, 'a'), 1, ""});
  }
  releases.front().notes = notes_of(static_cast<std::size_t>(state.range(1)));
  *app.release_slot.lock() = ReleasesLoaded(std::move(releases));
  if (state.range(2) > 0) app.settings.version = std::string(state.range(2), '1');

  test::ImGuiHarness harness;
  const auto draw = [&] { app.update(gui); };
  harness.frames(5, draw);  // the first frames lay out and size the buffers
  for (auto _ : state) harness.frame(draw);
  state.SetLabel(std::to_string(count) + " releases, " + std::to_string(state.range(1)) +
                 " B notes, " + std::to_string(state.range(2)) + " B version");
}
BENCHMARK(BM_FrameWithData)
    ->Args({10, 1000, 0})
    ->Args({20000, 1000, 0})
    ->Args({10, 10 << 20, 0})
    ->Args({10, 1000, 1 << 20})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace zembril

BENCHMARK_MAIN();
