// The landscape as the launcher paints it (only what can be seen, the veil folded into the
// colours) against every shape painted as it is with the veil over them, both in a real window
// under Xvfb with cards over the landscape, photographed and compared pixel by pixel.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gui_shell.h"
#include "screen_pixels.h"
#include "support/imgui_harness.h"
#include "support/launcher_driver.h"
#include "support/test_shell.h"
#include "support/xvfb.h"
#include "ui/background.h"
#include "ui/card.h"
#include "ui/layout.h"

namespace zembril {
namespace {

using namespace std::chrono_literals;

enum class Painter { Culled, Plain };

struct Shot {
  float t;
  Painter painter;
  std::filesystem::path png;
};

// Draws each shot's picture for a few frames, then photographs the window before the next one.
class LandscapeProbe : public ShellApp {
 public:
  LandscapeProbe(std::string display, std::vector<Shot> shots)
      : display_(std::move(display)), shots_(std::move(shots)) {}

  void update(const std::shared_ptr<GuiContext>& gui) override {
    constexpr int FRAMES_PER_SHOT = 3;  // the picture is on the screen once a later frame begins
    if (frame_ > 0 && frame_ % FRAMES_PER_SHOT == 0) {
      const Shot& shown = shots_[std::size_t(frame_ / FRAMES_PER_SHOT - 1)];
      if (!window_) window_ = test::find_window(display_, "Paysage", 10s);
      if (window_) test::screenshot(display_, *window_, shown.png);
    }
    const auto index = std::size_t(frame_ / FRAMES_PER_SHOT);
    ++frame_;
    if (index >= shots_.size()) {
      glfwSetWindowShouldClose(glfwGetCurrentContext(), 1);
      return;
    }
    gui->request_repaint();
    test::in_central_panel([&] { draw(shots_[index]); });
  }

 private:
  static void draw(const Shot& shot) {
    const ImVec2 size = ImGui::GetWindowSize();
    const ScreenRect panel{0, 0, size.x, size.y};
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    if (shot.painter == Painter::Culled) {
      paint_background(painter, panel, shot.t);
    } else {
      static BackgroundShapes shapes;
      background_shapes(panel, shot.t, shapes);
      paint_background_shapes(painter, shapes);
    }
    // The translucent cards and their texts lie over the veil.
    const MainScreenLayout layout = main_screen_layout(panel);
    for (auto [id, rect] :
         {std::pair{"profile", layout.profile_card}, std::pair{"news", layout.news_card},
          std::pair{"settings", layout.settings_card}})
      card(id, rect, [] { ImGui::TextUnformatted("Paysage sous les cartes"); });
  }

  std::string display_;
  std::vector<Shot> shots_;
  std::optional<std::string> window_;
  int frame_ = 0;
};

struct Size {
  int width, height;
};
void PrintTo(const Size& size, std::ostream* out) {
  *out << size.width << " x " << size.height;
}

class LandscapePixels : public ::testing::TestWithParam<Size> {};

TEST_P(LandscapePixels, CulledPainterMatchesEveryShapePaintedWithTheVeil) {
  const auto [width, height] = GetParam();
  test::Xvfb xvfb(/*with_window_manager=*/false, 1920, 1080);
  xvfb.use_in_this_process();
  const auto output = std::filesystem::path(ZEMBRIL_E2E_OUTPUT_DIR) / "landscape";
  std::filesystem::create_directories(output);

  // t = 0 lines the three layers' columns up; the others scroll them apart, far into the run.
  const std::vector<float> times{0.0f, 37.31f, 5021.77f};
  std::vector<Shot> shots;
  for (float t : times)
    for (Painter painter : {Painter::Culled, Painter::Plain}) {
      const auto name = std::to_string(width) + "x" + std::to_string(height) + "-t" +
                        std::to_string(int(t)) +
                        (painter == Painter::Culled ? "-culled.png" : "-plain.png");
      std::filesystem::remove(output / name);
      shots.push_back({t, painter, output / name});
    }

  const WindowOptions options{"Paysage", width, height, 100, 100, {}, {}};
  auto result = test::run_test_shell(options, [&](const std::shared_ptr<GuiContext>&) {
    return std::make_unique<LandscapeProbe>(xvfb.display(), shots);
  });
  ASSERT_TRUE(result.has_value()) << result.error();

  for (std::size_t i = 0; i < shots.size(); i += 2) {
    SCOPED_TRACE("t = " + std::to_string(shots[i].t));
    const auto culled = test::read_picture(shots[i].png);
    const auto plain = test::read_picture(shots[i + 1].png);
    ASSERT_TRUE(culled && plain) << "no pictures; see " << output;
    ASSERT_EQ(culled->width, width);
    ASSERT_EQ(culled->height, height);
    ASSERT_EQ(plain->width, width);
    ASSERT_EQ(plain->height, height);
    int off = 0, worst = 0;
    for (std::size_t p = 0; p < culled->pixels.size(); ++p) {
      const test::Rgb a = culled->pixels[p], b = plain->pixels[p];
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, d);
      if (d > 1) ++off;
    }
    EXPECT_EQ(off, 0) << "largest difference " << worst << "/255; see " << output;
    // Both show the veiled sky at the top left, (22,30,64) darkened by the veil's 80/255.
    const test::Rgb sky = culled->at(2, 2);
    EXPECT_NEAR(sky.r, 15, 1);
    EXPECT_NEAR(sky.g, 21, 1);
    EXPECT_NEAR(sky.b, 44, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LandscapePixels,
                         ::testing::Values(Size{960, 600}, Size{1920, 1080}), [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace zembril
