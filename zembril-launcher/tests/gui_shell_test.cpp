// The GUI shell under a private Xvfb: the window, the frame loop that draws only when asked,
// window commands and repaints from other threads, textures, and fatal errors in a frame.
#include "platform/gui_shell.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "common/shared_slot.h"
#include "support/env_override.h"
#include "support/launcher_driver.h"
#include "support/test_shell.h"
#include "support/xvfb.h"
#include "ui/font_data.h"

namespace zembril {
namespace {

const WindowOptions OPTIONS{"Zembril", 960, 600, 760, 500, {}, {}};

// An app whose frames run a test's function; it closes the window when asked to.
class ProbeApp : public ShellApp {
 public:
  explicit ProbeApp(std::function<void(ProbeApp&, const std::shared_ptr<GuiContext>&)> on_frame)
      : on_frame_(std::move(on_frame)) {}
  void update(const std::shared_ptr<GuiContext>& gui) override {
    ++frames;
    on_frame_(*this, gui);
    if (quit.load()) glfwSetWindowShouldClose(glfwGetCurrentContext(), 1);
  }
  std::atomic<int> frames{0};
  std::atomic<bool> quit{false};

 private:
  std::function<void(ProbeApp&, const std::shared_ptr<GuiContext>&)> on_frame_;
};

class GuiShell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A death test's child process draws on its parent's server (DISPLAY is inherited).
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    xvfb_ = new test::Xvfb();
    xvfb_->use_in_this_process();
  }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  static test::Xvfb* xvfb_;
};
test::Xvfb* GuiShell::xvfb_ = nullptr;

TEST_F(GuiShell, OpensTheWindowWithItsSizesAndNoSavedState) {
  int created = 0;
  int width = 0, height = 0;
  std::string hints, title;
  bool ini_off = false;
  auto result = test::run_test_shell(OPTIONS, [&](const std::shared_ptr<GuiContext>&) {
    ++created;
    ini_off = ImGui::GetIO().IniFilename == nullptr;
    return std::make_unique<ProbeApp>([&](ProbeApp& app, const std::shared_ptr<GuiContext>&) {
      glfwGetWindowSize(glfwGetCurrentContext(), &width, &height);
      hints = test::command_output("xprop -display " + xvfb_->display() +
                                   " -name Zembril WM_NORMAL_HINTS 2>&1");
      app.quit = true;
    });
  });
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(ini_off);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 600);
  EXPECT_NE(hints.find("minimum size: 760 by 500"), std::string::npos) << hints;
}

TEST_F(GuiShell, DrawsOnlyTheFramesThatWereAskedFor) {
  ProbeApp* probe = nullptr;
  std::shared_ptr<GuiContext> shared;
  std::atomic<bool> ready{false};
  std::thread worker;
  int frames_before_requests = 0, frames_after_requests = 0;
  auto result = test::run_test_shell(OPTIONS, [&](const std::shared_ptr<GuiContext>& gui) {
    auto app = std::make_unique<ProbeApp>([](ProbeApp&, const std::shared_ptr<GuiContext>&) {});
    probe = app.get();
    shared = gui;
    // A worker stands for the release-fetch or game-wait thread: idle, then three requests.
    worker = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      frames_before_requests = probe->frames.load();
      for (int i = 0; i < 3; ++i) {
        shared->request_repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      frames_after_requests = probe->frames.load();
      probe->quit = true;
      shared->request_repaint();
    });
    return app;
  });
  worker.join();
  ASSERT_TRUE(result.has_value()) << result.error();
  // The first frames when the window shows (and the events of mapping it), then one per request.
  EXPECT_GE(frames_before_requests, 1);
  EXPECT_LE(frames_before_requests, 6);
  EXPECT_EQ(frames_after_requests - frames_before_requests, 3);
}

TEST_F(GuiShell, ContinuousRepaintsArePacedAndDoNotSpin) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point start;
  double seconds = 0;
  int frames = 0;
  std::clock_t cpu_start = 0, cpu_end = 0;
  auto result = test::run_test_shell(OPTIONS, [&](const std::shared_ptr<GuiContext>&) {
    return std::make_unique<ProbeApp>([&](ProbeApp& app, const std::shared_ptr<GuiContext>& gui) {
      if (app.frames == 1) {
        start = Clock::now();
        cpu_start = std::clock();
      }
      gui->request_repaint();
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (seconds >= 0.6) {
        frames = app.frames - 1;
        cpu_end = std::clock();
        app.quit = true;
      }
    });
  });
  ASSERT_TRUE(result.has_value()) << result.error();
  double rate = frames / seconds;
  // Frames keep coming, even on a loaded machine; sanitized builds draw each one far slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  EXPECT_GT(rate, 1.0);
#else
  EXPECT_GT(rate, 5.0);
#endif
  EXPECT_LT(rate, 75.0);
  // Far from a core: the loop sleeps between frames (an empty frame costs little). Sanitized
  // builds make every frame too slow for this to say anything.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LT(double(cpu_end - cpu_start) / CLOCKS_PER_SEC, 0.6 * seconds);
#endif
}

TEST_F(GuiShell, TexturesAreNearestClampedAndDeletedAfterTheFrameThatDroppedThem) {
  GLint min_filter = 0, mag_filter = 0, wrap_s = 0, wrap_t = 0, width = 0, format = 0;
  bool wrong_size_refused = false, kept_for_its_frame = false, deleted = false;
  GLuint name = 0;
  auto result = test::run_test_shell(OPTIONS, [&](const std::shared_ptr<GuiContext>&) {
    return std::make_unique<ProbeApp>([&](ProbeApp& app, const std::shared_ptr<GuiContext>& gui) {
      if (app.frames > 1) {
        // The frame that dropped it has been rendered: now the name is gone.
        deleted = glIsTexture(name) == GL_FALSE;
        app.quit = true;
        return;
      }
      std::vector<std::uint8_t> pixels(64 * 64 * 4, 200);
      auto texture = gui->create_texture(pixels, 64, 64);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->width(), 64);
      name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture->id()));
      glBindTexture(GL_TEXTURE_2D, name);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
      glBindTexture(GL_TEXTURE_2D, 0);
      wrong_size_refused = gui->create_texture(std::span(pixels).first(10), 64, 64) == nullptr;
      // Dropped mid-frame (a skin reload by a click): this frame's draw list may still use it.
      texture.reset();
      kept_for_its_frame = glIsTexture(name) == GL_TRUE;
      gui->request_repaint();
    });
  });
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(min_filter, GL_NEAREST);
  EXPECT_EQ(mag_filter, GL_NEAREST);
  EXPECT_EQ(wrap_s, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(wrap_t, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(format, GL_RGBA8);
  EXPECT_TRUE(wrong_size_refused);
  EXPECT_TRUE(kept_for_its_frame);
  EXPECT_TRUE(deleted);
}

// The font texture as the renderer holds it equals the atlas's pixels.
bool font_texture_matches_atlas() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  const auto name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(atlas.TexID));
  if (name == 0 || pixels == nullptr) return false;
  GLint previous = 0, texture_width = 0, texture_height = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture_width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture_height);
  std::vector<unsigned char> uploaded(std::size_t(texture_width) * std::size_t(texture_height) * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture_width == width && texture_height == height &&
         std::equal(uploaded.begin(), uploaded.end(), pixels);
}

TEST_F(GuiShell, AnAtlasGrownAfterAFrameIsUploadedAndDrawnInOneMoreFrame) {
  // ImGui's own font, which holds ASCII only; a frame's text asks for "И", which the atlas then
  // takes from the embedded DejaVu Sans.
  static constexpr ImWchar CYRILLIC_I[] = {0x0418, 0x0418, 0};
  std::atomic<bool> asked{false};
  WindowOptions options = OPTIONS;
  options.add_fonts = [](ImFontAtlas& atlas) { atlas.AddFontDefault(); };
  options.refresh_fonts = [&asked](ImFontAtlas& atlas) {
    if (!asked.exchange(false)) return false;
    const std::span<const std::uint8_t> face = dejavu_sans_ttf();
    ImFontConfig config;
    config.MergeMode = true;
    config.FontDataOwnedByAtlas = false;  // the atlas keeps a copy
    atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(face.data()), int(face.size()), 13,
                               &config, CYRILLIC_I);
    return atlas.Build();
  };
  std::atomic<int> shown_in{0}, frames_at_end{0};
  bool missing_at_first = false, glyph_after = false, uploaded_after = false;
  std::thread worker;
  auto result = test::run_test_shell(options, [&](const std::shared_ptr<GuiContext>& gui) {
    auto app = std::make_unique<ProbeApp>([&](ProbeApp& probe, const std::shared_ptr<GuiContext>&) {
      if (shown_in.load() < 0) return;
      ImGui::TextUnformatted("Иван");
      const bool glyph = ImGui::GetFont()->FindGlyphNoFallback(u'И') != nullptr;
      if (shown_in.load() == 0) {
        shown_in = probe.frames.load();
        missing_at_first = !glyph;
        asked = true;
      } else if (probe.frames.load() == shown_in.load() + 1) {
        glyph_after = glyph;
        uploaded_after = font_texture_matches_atlas();
      }
    });
    ProbeApp* probe = app.get();
    shown_in = -1;
    // The first frames of mapping the window settle first; then one asked-for frame shows it.
    worker = std::thread([&shown_in, &frames_at_end, probe, gui] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      shown_in = 0;
      gui->request_repaint();
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      frames_at_end = probe->frames.load();
      probe->quit = true;
      gui->request_repaint();
    });
    return app;
  });
  worker.join();
  ASSERT_TRUE(result.has_value()) << result.error();
  ASSERT_GT(shown_in.load(), 0);
  EXPECT_TRUE(missing_at_first);
  EXPECT_EQ(frames_at_end.load(), shown_in.load() + 1) << "one frame more, unasked, and no other";
  EXPECT_TRUE(glyph_after);
  EXPECT_TRUE(uploaded_after);
}

TEST_F(GuiShell, AFatalErrorInAFrameEndsTheProgramWithStatus101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        (void)test::run_test_shell(OPTIONS, [](const std::shared_ptr<GuiContext>&) {
          return std::make_unique<ProbeApp>([](ProbeApp&, const std::shared_ptr<GuiContext>&) {
            throw FatalError("a shared slot was left broken by a failed thread");
          });
        });
        std::exit(0);
      },
      ::testing::ExitedWithCode(101), "fatal error: a shared slot was left broken");
}

TEST_F(GuiShell, NoDisplayIsAStartUpFailure) {
  ::setenv("DISPLAY", ":999", 1);
  bool created = false;
  auto result = test::run_test_shell(OPTIONS, [&](const std::shared_ptr<GuiContext>&) {
    created = true;
    return std::make_unique<ProbeApp>([](ProbeApp&, const std::shared_ptr<GuiContext>&) {});
  });
  if (xvfb_) xvfb_->use_in_this_process();
  ASSERT_FALSE(result.has_value());
  EXPECT_FALSE(result.error().empty());
  EXPECT_FALSE(created);
}

// Threads of this process whose name starts so.
int threads_named(const std::string& prefix) {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with(prefix)) ++count;
  }
  return count;
}

// Mesa's software rasteriser would take one thread per core and, frame after frame, the cores
// an install extracts on. It reads its thread count when the window's context is made, once per
// process; each case runs in a process of its own.
void expect_rasteriser_threads(const std::optional<std::string>& chosen, int expected) {
  test::EnvOverride env;
  if (chosen) {
    env.set("LP_NUM_THREADS", *chosen);
  } else {
    env.unset("LP_NUM_THREADS");
  }
  int seen = -1;
  std::optional<std::string> environment;  // what a game started now would inherit
  auto result = test::run_test_shell(OPTIONS, [&](const std::shared_ptr<GuiContext>&) {
    return std::make_unique<ProbeApp>([&](ProbeApp& app, const std::shared_ptr<GuiContext>&) {
      seen = threads_named("llvmpipe-");
      if (const char* value = std::getenv("LP_NUM_THREADS")) environment = value;
      app.quit = true;
    });
  });
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(environment, chosen) << "the environment is the one the launcher was given";
}

TEST_F(GuiShell, AKeyTappedWithinOneFrameIsSeenDownInTheNext) {
  // The tap is sent while a frame runs, so its press and its release both arrive before the
  // next frame: that frame must still see the key down.
  bool tapped = false, seen_down = false;
  auto result = test::run_test_shell(OPTIONS, [&](const std::shared_ptr<GuiContext>&) {
    return std::make_unique<ProbeApp>([&](ProbeApp& app, const std::shared_ptr<GuiContext>& gui) {
      gui->request_repaint();
      if (tapped && ImGui::GetIO().KeysDown[GLFW_KEY_TAB]) seen_down = true;
      if (app.frames == 3) {
        test::command_output("DISPLAY=" + xvfb_->display() +
                             " xdotool search --name '^Zembril$' windowfocus --sync key Tab 2>&1");
        tapped = true;
      }
      if (seen_down || app.frames > 60) app.quit = true;
    });
  });
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_TRUE(seen_down);
}

TEST_F(GuiShell, TheSoftwareRasteriserDrawsOnTwoThreads) {
  expect_rasteriser_threads(std::nullopt, 2);
}

TEST_F(GuiShell, TheSoftwareRasteriserKeepsTheThreadCountTheUserChose) {
  expect_rasteriser_threads("3", 3);
}

}  // namespace
}  // namespace zembril
