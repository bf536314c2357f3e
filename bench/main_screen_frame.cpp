// CPU cost of one headless frame of the main screen (background, cards, settings card), and
// the heap allocations a steady frame makes: the launcher's own apart from ImGui's buffers.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "launcher/launcher_app.h"
#include "offline_app.h"
#include "support/imgui_harness.h"
#include "support/recording_gui_context.h"
#include "ui/main_screen.h"

namespace {

std::atomic<long> allocations{0};        // through operator new: the launcher and the library
std::atomic<long> imgui_allocations{0};  // through ImGui's allocator hooks

void* imgui_alloc(std::size_t size, void*) {
  imgui_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void imgui_free(void* p, void*) {
  std::free(p);
}

}  // namespace

// Counts every allocation of the program made with operator new; ImGui's go through its hooks.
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

// Arg 0: the status line; arg 1: a download in the install slot, shown as its progress bar.
void BM_MainScreenFrame(benchmark::State& state) {
  ImGui::SetAllocatorFunctions(imgui_alloc, imgui_free);
  bench::OfflineApp offline;
  LauncherApp& app = offline.app;
  const std::shared_ptr<test::RecordingGuiContext>& gui = offline.gui;

  ReleaseList releases;
  for (const char* v : {"1.3.0", "1.2.0", "1.1.0"})
    releases.push_back({v, "https://releases.zembril.invalid/zembril-" + std::string(v) + ".zip",
                        std::string(64, 'a'), 1, "## " + std::string(v) + "\n- Des notes.\n"});
  *app.release_slot.lock() = ReleasesLoaded{releases};
  app.installed = {"1.2.0", "1.1.0"};
  app.status = "Version 1.2.0 installée.";
  if (state.range(0) == 1)
    *app.install_slot.lock() = InstallProgress{"1.3.0", InstallInProgress{}, 3145728, 10485760};

  test::ImGuiHarness harness;
  const auto draw = [&] {
    test::in_central_panel([&] {
      LauncherActions actions(app, gui);
      main_screen_ui(app.main_screen_view(false), actions);
    });
  };
  harness.frames(10, draw);  // the first frames size ImGui's own buffers and the screen's
  const long before = allocations.load();
  const long imgui_before = imgui_allocations.load();
  for (auto _ : state) harness.frame(draw);
  const auto per_frame = [&](long count) {
    return static_cast<double>(count) / static_cast<double>(state.iterations());
  };
  state.counters["allocs/frame"] = per_frame(allocations.load() - before);
  state.counters["imgui_allocs/frame"] = per_frame(imgui_allocations.load() - imgui_before);
}
BENCHMARK(BM_MainScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zembril

BENCHMARK_MAIN();
