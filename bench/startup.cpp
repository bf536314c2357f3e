// Start-up to the first presented frame under Xvfb: the launcher beside a bare GLFW + ImGui
// window that shows one empty frame, measured side by side in one run. Each iteration opens
// and closes a window; the launcher should take at most 1.2 times the bare window's time.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <chrono>
#include <cstdlib>

#include "launcher/create_app.h"
#include "platform/gui_shell.h"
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

}  // namespace

int main(int argc, char** argv) { return zembril::test::run_benchmarks_under_xvfb(argc, argv); }
