// CPU use of the launcher's window under Xvfb: animating (a frame asked for every frame, paced
// to 60 per second), at most 15 % of one core; and while a game runs (no frames), none.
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
#include "support/temp_dir.h"
#include "support/xvfb_benchmark_main.h"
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

void measure(benchmark::State& state, bool game_running) {
  zembril::test::TempDir home;
  ::setenv("ZEMBRIL_HOME", home.path().c_str(), 1);
  const double seconds = 2.0;
  for (auto _ : state) {
    std::atomic<bool> quit{false};
    int frames = 0, frames_at_start = 0;
    double cpu_start = 0, cpu_end = 0;
    std::shared_ptr<zembril::GuiContext> handle;
    std::thread timer;
    auto result = zembril::run_gui_shell(
        zembril::launcher_window_options(), [&](const std::shared_ptr<zembril::GuiContext>& gui) {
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
          return std::make_unique<MeasuredApp>(gui, game_running, quit, frames);
        });
    timer.join();
    if (!result) state.SkipWithError(result.error().c_str());
    state.counters["core_share_percent"] = 100.0 * (cpu_end - cpu_start) / seconds;
    state.SetIterationTime(seconds);
  }
}

void BM_AnimatingLauncher(benchmark::State& state) { measure(state, false); }
void BM_LauncherWhileTheGameRuns(benchmark::State& state) { measure(state, true); }
BENCHMARK(BM_AnimatingLauncher)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LauncherWhileTheGameRuns)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return zembril::test::run_benchmarks_under_xvfb(argc, argv); }
