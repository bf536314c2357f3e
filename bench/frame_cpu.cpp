// CPU use of the launcher's window under Xvfb (Mesa's software renderer): animating (a frame
// asked for every frame, paced to 60 per second) at 960 x 600 and 1920 x 1080, and while a game
// runs (no frames), none. Beside it, the landscape alone as the launcher paints it (only what
// can be seen) and with every shape painted plainly under the veil, the painter it replaces.
// The machine may be busy: compare cpu_ms_per_frame, and run with --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true so the cases alternate in one run.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "launcher/create_app.h"
#include "launcher/launcher_app.h"
#include "platform/gui_shell.h"
#include "support/imgui_harness.h"
#include "support/temp_dir.h"
#include "support/xvfb_benchmark_main.h"
#include "ui/background.h"
#include "ui/fonts.h"
#include "ui/theme.h"

namespace {

double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The launcher as create_app makes it, with the game slot set as the case wants.
class MeasuredApp : public zembril::ShellApp {
 public:
  MeasuredApp(const std::shared_ptr<zembril::GuiContext>& gui, bool game_running,
              std::atomic<bool>& quit, int& frames)
      : app_(gui, {.release_base_url = "https://releases.zembril.invalid",
                   .http = {},
                   .launcher_exe = {}}),
        quit_(quit),
        frames_(frames) {
    if (game_running) *app_.game_slot.lock() = zembril::GameRunning{};
  }
  void update(const std::shared_ptr<zembril::GuiContext>& gui) override {
    ++frames_;
    app_.update(gui);
    if (quit_) glfwSetWindowShouldClose(glfwGetCurrentContext(), 1);
  }

 private:
  zembril::LauncherApp app_;
  std::atomic<bool>& quit_;
  int& frames_;
};

// The landscape alone over the whole window, painted either way, asking for every frame.
class LandscapeApp : public zembril::ShellApp {
 public:
  LandscapeApp(bool culled, std::atomic<bool>& quit, int& frames)
      : culled_(culled), quit_(quit), frames_(frames) {}
  void update(const std::shared_ptr<zembril::GuiContext>& gui) override {
    ++frames_;
    gui->request_repaint();
    zembril::test::in_central_panel([&] {
      const ImVec2 size = ImGui::GetWindowSize();
      const zembril::ScreenRect panel{0, 0, size.x, size.y};
      const float t = float(frames_) / 60.0f;
      if (culled_) {
        zembril::paint_background(*ImGui::GetWindowDrawList(), panel, t);
      } else {
        zembril::background_shapes(panel, t, shapes_);
        zembril::paint_background_shapes(*ImGui::GetWindowDrawList(), shapes_);
      }
    });
    if (quit_) glfwSetWindowShouldClose(glfwGetCurrentContext(), 1);
  }

 private:
  bool culled_;
  std::atomic<bool>& quit_;
  int& frames_;
  zembril::BackgroundShapes shapes_;
};

enum class Subject { Launcher, LauncherWhileTheGameRuns, CulledLandscape, PlainLandscape };

void measure(benchmark::State& state, Subject subject) {
  zembril::test::TempDir home;
  ::setenv("ZEMBRIL_HOME", home.path().c_str(), 1);
  const double seconds = 2.0;
  zembril::WindowOptions options = zembril::launcher_window_options();
  options.width = int(state.range(0));
  options.height = int(state.range(1));
  for (auto _ : state) {
    std::atomic<bool> quit{false};
    int frames = 0, frames_at_start = 0;
    double cpu_start = 0, cpu_end = 0;
    std::shared_ptr<zembril::GuiContext> handle;
    std::thread timer;
    auto result = zembril::run_gui_shell(
        options,
        [&](const std::shared_ptr<zembril::GuiContext>& gui) -> std::unique_ptr<zembril::ShellApp> {
          zembril::apply_launcher_theme(ImGui::GetStyle());
          zembril::load_launcher_fonts();
          handle = gui;
          timer = std::thread([&] {
            // Past the start-up frames, then the measured span.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            frames_at_start = frames;
            cpu_start = process_cpu_seconds();
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            cpu_end = process_cpu_seconds();
            state.counters["frames_per_second"] = (frames - frames_at_start) / seconds;
            quit = true;
            handle->request_repaint();
          });
          if (subject == Subject::CulledLandscape || subject == Subject::PlainLandscape)
            return std::make_unique<LandscapeApp>(subject == Subject::CulledLandscape, quit,
                                                  frames);
          return std::make_unique<MeasuredApp>(gui, subject == Subject::LauncherWhileTheGameRuns,
                                               quit, frames);
        });
    timer.join();
    if (!result) state.SkipWithError(result.error().c_str());
    state.counters["core_share_percent"] = 100.0 * (cpu_end - cpu_start) / seconds;
    const double measured_frames = state.counters["frames_per_second"] * seconds;
    if (measured_frames > 0)
      state.counters["cpu_ms_per_frame"] = 1000.0 * (cpu_end - cpu_start) / measured_frames;
    state.SetIterationTime(seconds);
  }
}

void BM_AnimatingLauncher(benchmark::State& state) {
  measure(state, Subject::Launcher);
}
void BM_LauncherWhileTheGameRuns(benchmark::State& state) {
  measure(state, Subject::LauncherWhileTheGameRuns);
}
void BM_CulledLandscape(benchmark::State& state) {
  measure(state, Subject::CulledLandscape);
}
void BM_PlainLandscape(benchmark::State& state) {
  measure(state, Subject::PlainLandscape);
}

void window_sizes(benchmark::internal::Benchmark* b) {
  b->Args({960, 600})->Args({1920, 1080})->ArgNames({"width", "height"});
  b->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
}
BENCHMARK(BM_AnimatingLauncher)->Apply(window_sizes);
BENCHMARK(BM_CulledLandscape)->Apply(window_sizes);
BENCHMARK(BM_PlainLandscape)->Apply(window_sizes);
BENCHMARK(BM_LauncherWhileTheGameRuns)
    ->Args({960, 600})
    ->ArgNames({"width", "height"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return zembril::test::run_benchmarks_under_xvfb(argc, argv, 1920, 1080);
}
