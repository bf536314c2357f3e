// Start-up to the first presented frame under Xvfb: the launcher beside a bare GLFW + ImGui
// window that shows one empty frame, measured side by side in one run. Each iteration opens
// and closes a window; the launcher should take at most 1.2 times the bare window's time.
// In this process both share the libraries already loaded; BM_StartedProgramsFirstFrame
// therefore starts the launcher executable and the bare window program in turn, from exec to
// the first presented frame, and counts the shared libraries each has mapped by then. With
// ZEMBRIL_BENCH_EARLIER_LAUNCHER naming an earlier build's executable, that one is started in
// turn with them too.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "launcher/create_app.h"
#include "platform/gui_shell.h"
#include "support/launcher_driver.h"
#include "support/temp_dir.h"
#include "support/xvfb_benchmark_main.h"

namespace {

using Clock = std::chrono::steady_clock;

// Window, renderer, one empty frame presented: the floor any ImGui program on GLFW pays.
void BM_BareWindowFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    glfwInit();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    GLFWwindow* window = glfwCreateWindow(960, 600, "Zembril", nullptr, nullptr);
    glfwMakeContextCurrent(window);
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    ImGui::Render();
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
  }
}
BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The launcher's own start: create_app (theme, fonts, LauncherApp on a fresh home) and its first
// frame, timed until that frame was handed to the display (the second frame begins).
class FirstFrameProbe : public zembril::ShellApp {
 public:
  FirstFrameProbe(const std::shared_ptr<zembril::GuiContext>& gui, Clock::time_point start,
                  double& seconds)
      : app_(zembril::create_app(gui, {.release_base_url = "https://releases.zembril.invalid",
                                       .http = {},
                                       .launcher_exe = {}})),
        start_(start),
        seconds_(seconds) {}
  void update(const std::shared_ptr<zembril::GuiContext>& gui) override {
    if (++frames_ == 2) {
      seconds_ = std::chrono::duration<double>(Clock::now() - start_).count();
      glfwSetWindowShouldClose(glfwGetCurrentContext(), 1);
      return;
    }
    app_->update(gui);
  }

 private:
  std::unique_ptr<zembril::ShellApp> app_;
  Clock::time_point start_;
  double& seconds_;
  int frames_ = 0;
};

void BM_LauncherFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    zembril::test::TempDir home;
    ::setenv("ZEMBRIL_HOME", home.path().c_str(), 1);
    double seconds = 0;
    const auto start = Clock::now();
    auto result = zembril::run_gui_shell(
        zembril::launcher_window_options(), [&](const std::shared_ptr<zembril::GuiContext>& gui) {
          return std::make_unique<FirstFrameProbe>(gui, start, seconds);
        });
    if (!result) state.SkipWithError(result.error().c_str());
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_LauncherFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// What the preloaded probe reported about a program's first frame.
struct FirstFrame {
  double milliseconds = 0;
  int libraries = 0;
};

std::optional<FirstFrame> start_until_first_frame(const char* program,
                                                  const std::filesystem::path& dir) {
  const auto report = dir / "first-frame.txt";
  std::filesystem::remove(report);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  zembril::test::LauncherProcess process(program,
                                         {{"LD_PRELOAD", ZEMBRIL_FIRST_FRAME_PROBE},
                                          {"ZEMBRIL_FIRST_FRAME_REPORT", report.string()},
                                          {"ZEMBRIL_HOME", (dir / "home").string()},
                                          {"ZEMBRIL_LAUNCHER_PLAY", std::nullopt}},
                                         dir / "output.txt");
  if (!process.wait_exit(std::chrono::seconds(20))) return std::nullopt;
  long long presented = 0;
  FirstFrame frame;
  std::ifstream in(report);
  if (!(in >> presented >> frame.libraries)) return std::nullopt;
  frame.milliseconds = double(presented - (start.tv_sec * 1'000'000'000LL + start.tv_nsec)) / 1e6;
  return frame;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartedProgramsFirstFrame(benchmark::State& state) {
  zembril::test::TempDir dir;
  const char* earlier_launcher = std::getenv("ZEMBRIL_BENCH_EARLIER_LAUNCHER");
  std::vector<double> bare, launcher, earlier;
  int bare_libraries = 0, launcher_libraries = 0;
  for (auto _ : state) {
    const auto peer = start_until_first_frame(ZEMBRIL_BARE_WINDOW, dir.path());
    const auto ours = start_until_first_frame(ZEMBRIL_LAUNCHER, dir.path());
    if (!peer || !ours) {
      state.SkipWithError("a program did not report its first frame");
      return;
    }
    if (earlier_launcher) {
      if (const auto before = start_until_first_frame(earlier_launcher, dir.path())) {
        earlier.push_back(before->milliseconds);
        state.counters["earlier_libraries"] = before->libraries;
      }
    }
    bare.push_back(peer->milliseconds);
    launcher.push_back(ours->milliseconds);
    bare_libraries = peer->libraries;
    launcher_libraries = ours->libraries;
    state.SetIterationTime((peer->milliseconds + ours->milliseconds) / 1000);
  }
  state.counters["bare_ms"] = median(bare);
  state.counters["launcher_ms"] = median(launcher);
  state.counters["ratio"] = median(launcher) / median(bare);
  if (!earlier.empty()) {
    state.counters["earlier_ms"] = median(earlier);
    state.counters["earlier_ratio"] = median(earlier) / median(bare);
  }
  state.counters["bare_libraries"] = bare_libraries;
  state.counters["launcher_libraries"] = launcher_libraries;
}
BENCHMARK(BM_StartedProgramsFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return zembril::test::run_benchmarks_under_xvfb(argc, argv);
}
