// The real launcher window under Xvfb, photographed: the skin turning in the profile card, the
// built-in notes in the news card, the window at 960 × 600 and at its minimum 760 × 500, and a
// skin picked through the GTK file dialog driven with xdotool, and a Cyrillic and CJK name in the
// name field. The pictures stay in the build tree's output directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "launcher/launcher_app.h"
#include "screen_pixels.h"
#include "support/env_override.h"
#include "support/game_script.h"
#include "support/imgui_harness.h"
#include "support/launcher_app_fixture.h"
#include "support/launcher_driver.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"
#include "support/test_png.h"
#include "support/xvfb.h"
#include "ui/card.h"
#include "ui/layout.h"
#include "ui/main_screen.h"
#include "ui/profile_card.h"

namespace zembril {
namespace {

using namespace std::chrono_literals;

// Every skin pixel is full red with no green, its blue varying with the place: nothing of the
// landscape, the cards or the texts has that colour, so such pixels are the figure.
test::TestPng red_skin() {
  test::TestPng png;
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 64; ++x)
      png.rows.insert(png.rows.end(), {255, 0, std::uint8_t((x * 4) ^ (y * 2)), 255});
  return png;
}
bool skin_coloured(test::Rgb p) {
  return p.r >= 250 && p.g <= 4;
}
// Card texts are light, grey or golden; the card's fill (12, 13, 18) at 205/255 over any
// landscape colour stays below 66 in every channel.
bool text_coloured(test::Rgb p) {
  return std::max({p.r, p.g, p.b}) >= 80;
}
// The white of the name field's text; the field's blue fill over a card stays far below.
bool white_text(test::Rgb p) {
  return std::min({p.r, p.g, p.b}) >= 140;
}

ScreenRect window_rect(int width, int height) {
  return {0, 0, float(width), float(height)};
}

ScreenRect preview_rect(int width, int height) {
  const ScreenRect child =
      main_screen_layout(window_rect(width, height)).profile_card.shrunk(CARD_PADDING);
  return {child.x0, child.y0, child.x1, child.y0 + skin_preview_height(child.height(), true)};
}

ScreenRect news_rect(int width, int height) {
  return main_screen_layout(window_rect(width, height)).news_card.shrunk(CARD_PADDING);
}

std::string read_all(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The screen in a window of that size drawn in headless frames with the same fonts and theme,
// in a home without a skin that `prepare` may fill and an application `setup` may change; `look`
// reads what the last frame drew.
void headless_screen(
    int width, int height, const std::function<void(const std::filesystem::path&)>& prepare,
    const std::function<void(const test::ImGuiHarness&)>& look,
    const std::function<void(LauncherApp&)>& setup = [](LauncherApp&) {}) {
  test::TempDir root;
  test::EnvOverride env;
  env.set("ZEMBRIL_HOME", (root.path() / "home").string());
  env.unset("ZEMBRIL_LAUNCHER_PLAY");
  test::unset_proxy_variables(env);
  prepare(root.path() / "home");
  LauncherConfig config;
  config.release_base_url = "https://127.0.0.1:9";
  config.http.connect_timeout = 200ms;
  config.launcher_exe = root.path() / "bin" / "zembril-launcher";
  auto gui = std::make_shared<test::RecordingGuiContext>();
  test::ImGuiHarness harness{float(width), float(height)};
  LauncherApp app(gui, config);
  test::wait_for_release_fetch(app);
  setup(app);
  harness.frames(3, [&] {
    test::in_central_panel([&] {
      LauncherActions actions(app, gui);
      main_screen_ui(app.main_screen_view(false), actions);
    });
  });
  look(harness);
}

// Where the launcher draws each text in a window of that size, when it draws it.
std::vector<std::optional<ImVec2>> headless_text_places(
    int width, int height, const std::vector<std::string>& texts,
    const std::function<void(LauncherApp&)>& setup = [](LauncherApp&) {}) {
  std::vector<std::optional<ImVec2>> places;
  headless_screen(
      width, height, [](const std::filesystem::path&) {},
      [&](const test::ImGuiHarness& harness) {
        for (const std::string& text : texts) {
          const auto found = harness.text_positions(text);
          places.push_back(found.empty() ? std::nullopt : std::optional(found.front()));
        }
      },
      setup);
  return places;
}

void write_profile(const std::filesystem::path& home, std::string_view name) {
  std::filesystem::create_directories(home);
  std::ofstream(home / "profile.toml", std::ios::binary) << "name = \"" << name << "\"\n";
}

// The offline launcher copied alone into a temporary directory (no game beside it), started
// on a home of its own; xdotool and the pictures work on its window.
class RealWindow : public ::testing::Test {
 protected:
  RealWindow() {
    std::filesystem::create_directories(output);
    std::filesystem::create_directories(root.path() / "bin");
    std::filesystem::copy_file(ZEMBRIL_OFFLINE_LAUNCHER, launcher_exe);
  }

  // Starts the launcher and waits for its window; false when none appeared.
  bool start(const std::string& log_name) {
    const std::string desktop_home = (root.path() / "desktop").string();
    std::map<std::string, std::optional<std::string>> env{
        {"DISPLAY", xvfb.display()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"ZEMBRIL_HOME", home.string()},
        {"ZEMBRIL_LAUNCHER_PLAY", std::nullopt},
        // GTK's own files (recent choices, settings) go to the temporary directory, and its
        // dialog is its own, not a desktop portal's.
        {"HOME", desktop_home},
        {"XDG_CONFIG_HOME", desktop_home + "/config"},
        {"XDG_DATA_HOME", desktop_home + "/data"},
        {"XDG_CACHE_HOME", desktop_home + "/cache"},
        {"GTK_USE_PORTAL", std::nullopt},
        {"NO_AT_BRIDGE", "1"},
        {"GSETTINGS_BACKEND", "memory"},
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
    for (const char* proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
      env[proxy] = std::nullopt;
    launcher.emplace(launcher_exe, env, output / log_name);
    window = test::find_window(xvfb.display(), "Zembril", 20s);
    return window.has_value();
  }

  std::string xdotool(const std::string& arguments) {
    return test::command_output("DISPLAY=" + xvfb.display() + " xdotool " + arguments + " 2>&1");
  }

  // "WIDTHxHEIGHT" of the launcher window as the X server has it.
  std::string window_size() {
    const std::string out = xdotool("getwindowgeometry " + *window);
    const auto at = out.find("Geometry: ");
    if (at == std::string::npos) return {};
    const auto begin = at + 10;
    return out.substr(begin, out.find('\n', begin) - begin);
  }

  // Photographs the window until the picture passes the check (a fresh picture each time, so
  // frames drawn after a change get their chance); the last picture taken, checked or not.
  std::optional<test::Picture> shoot_until(const std::string& name,
                                           const std::function<bool(const test::Picture&)>& good,
                                           std::chrono::milliseconds timeout = 15s) {
    std::optional<test::Picture> picture;
    const auto png = output / name;
    test::wait_until(
        [&] {
          std::filesystem::remove(png);
          picture = test::screenshot(xvfb.display(), *window, png) ? test::read_picture(png)
                                                                   : std::nullopt;
          return picture && good(*picture);
        },
        timeout, 100ms);
    return picture;
  }

  test::Xvfb xvfb{/*with_window_manager=*/true};
  test::TempDir root;
  const std::filesystem::path home = root.path() / "home";
  const std::filesystem::path launcher_exe = root.path() / "bin" / "zembril-launcher";
  const std::filesystem::path output = std::filesystem::path(ZEMBRIL_E2E_OUTPUT_DIR) / "screens";
  std::optional<test::LauncherProcess> launcher;
  std::optional<std::string> window;
};

// A picture of the whole window at that size with the figure drawn and the news written.
std::function<bool(const test::Picture&)> full_screen(int width, int height, bool with_figure) {
  return [=](const test::Picture& p) {
    if (p.width != width || p.height != height) return false;
    const bool figure = count_pixels(p, preview_rect(width, height), skin_coloured) > 300;
    return figure == with_figure && count_pixels(p, news_rect(width, height), text_coloured) > 300;
  };
}

TEST_F(RealWindow, TheSkinTurnsAndTheBuiltInNotesShowAt960By600AndAtTheMinimum760By500) {
  std::filesystem::create_directories(home);
  test::write_png(home / "skin.png", red_skin());
  ASSERT_TRUE(start("launcher-screens.log")) << test::file_text(output / "launcher-screens.log");
  EXPECT_TRUE(test::wait_until([&] { return window_size() == "960x600"; }, 10s)) << window_size();

  // Two pictures at different times: the figure turned between them.
  const auto first = shoot_until("960x600-a.png", full_screen(960, 600, true));
  ASSERT_TRUE(first && full_screen(960, 600, true)(*first))
      << "no picture with the figure and the notes; see " << output;
  // The news card's header names the built-in section where a headless frame draws it.
  const auto title = headless_text_places(960, 600, {"1.0.1 \u2014 Des amis plus fluides"})[0];
  ASSERT_TRUE(title);
  EXPECT_GT(
      count_pixels(*first, {title->x, title->y, title->x + 140, title->y + 12}, text_coloured), 40);

  const ScreenRect preview = preview_rect(960, 600);
  auto turned = [&](const test::Picture& p) {
    return full_screen(960, 600, true)(p) &&
           count_changed_pixels(*first, p, preview, [](test::Rgb a, test::Rgb b) {
             return skin_coloured(a) || skin_coloured(b);
           }) > 100;
  };
  const auto second = shoot_until("960x600-b.png", turned);
  ASSERT_TRUE(second);
  EXPECT_TRUE(turned(*second)) << "the figure did not turn";

  // A request below the minimum ends at the minimum.
  xdotool("windowsize " + *window + " 600 400");
  EXPECT_TRUE(test::wait_until([&] { return window_size() == "760x500"; }, 10s)) << window_size();
  const auto small = shoot_until("760x500.png", full_screen(760, 500, true));
  ASSERT_TRUE(small);
  EXPECT_TRUE(full_screen(760, 500, true)(*small))
      << small->width << "x" << small->height << ", see " << output;
  EXPECT_TRUE(launcher->running());
}

TEST_F(RealWindow, ASkinPickedThroughTheGtkDialogIsCopiedIntoTheHomeAndTurns) {
  const auto places =
      headless_text_places(960, 600, {"Choisir un skin\u2026", "Skin par d\u00e9faut"});
  ASSERT_TRUE(places[0] && places[1]);
  const ImVec2 button = *places[0];
  // The skin caption's line, as wide as the card.
  const ScreenRect profile = main_screen_layout(window_rect(960, 600)).profile_card;
  const ScreenRect caption{profile.x0, places[1]->y, profile.x1, places[1]->y + 16};
  const ScreenRect settings =
      main_screen_layout(window_rect(960, 600)).settings_card.shrunk(CARD_PADDING);
  const auto picked = root.path() / "pictures" / "rouge.png";
  std::filesystem::create_directories(picked.parent_path());
  test::write_png(picked, red_skin());

  ASSERT_TRUE(start("launcher-pick.log")) << test::file_text(output / "launcher-pick.log");
  const auto before = shoot_until("pick-1-before.png", full_screen(960, 600, false));
  ASSERT_TRUE(before && full_screen(960, 600, false)(*before)) << "see " << output;

  test::click_in_window(xvfb.display(), *window, int(button.x + 12), int(button.y + 7));
  const auto dialog = test::find_window(xvfb.display(), "Choisir un skin .*", 15s);
  ASSERT_TRUE(dialog) << test::file_text(output / "launcher-pick.log");
  test::screenshot(xvfb.display(), *dialog, output / "pick-2-dialog.png");
  xdotool("windowactivate --sync " + *dialog);
  xdotool("key --clearmodifiers ctrl+l");
  xdotool("type --delay 10 '" + picked.string() + "'");
  test::screenshot(xvfb.display(), *dialog, output / "pick-3-typed.png");
  // The location field takes the typed path in a moment of its own, and a slow dialog (under
  // the sanitizers) may open the field after the first keys were typed: while the dialog is
  // still there, press Enter, and every few tries type the whole path again over what is there.
  int tries = 0;
  const bool closed = test::wait_until(
      [&] {
        if (xdotool("search --name '^Choisir un skin '").empty()) return true;
        if (++tries % 4 == 0) {
          xdotool("key --clearmodifiers ctrl+l");
          std::this_thread::sleep_for(300ms);
          xdotool("key --clearmodifiers ctrl+a");
          xdotool("type --delay 10 '" + picked.string() + "'");
        }
        xdotool("key --clearmodifiers Return");
        return false;
      },
      30s, 500ms);
  ASSERT_TRUE(closed) << "the dialog did not close; see " << output;
  EXPECT_TRUE(
      test::wait_until([&] { return read_all(home / "skin.png") == read_all(picked); }, 15s));
  const auto after = shoot_until("pick-4-after.png", full_screen(960, 600, true));
  ASSERT_TRUE(after);
  EXPECT_TRUE(full_screen(960, 600, true)(*after)) << "no figure after the pick; see " << output;
  // "Ton skin" replaced "Skin par défaut", and "Skin choisi." came below the settings.
  EXPECT_GT(count_changed_pixels(
                *before, *after, caption,
                [](test::Rgb a, test::Rgb b) { return text_coloured(a) != text_coloured(b); }),
            40);
  EXPECT_GT(count_pixels(*after, settings, text_coloured),
            count_pixels(*before, settings, text_coloured) + 40);
  EXPECT_TRUE(launcher->running());
}

// The toolkit's focus mark, a blue frame just outside the play button.
int focus_mark_pixels(const test::Picture& p, int width, int height) {
  const ScreenRect button = main_screen_layout(window_rect(width, height)).play_button;
  const auto blue = [](test::Rgb c) {
    return c.b >= 200 && c.r <= 110 && c.g >= 120 && c.g <= 180;
  };
  return count_pixels(p, button.grown(5), blue) - count_pixels(p, button, blue);
}

// The card's 1-point stroke, white at alpha 26, lies on the card's outermost pixel column: along
// the profile card's left side, x = 20 is lighter than x = 22 (the fill alone) and x = 21 is not.
int crisp_stroke_rows(const test::Picture& p) {
  const auto level = [&](int x, int y) {
    const test::Rgb c = p.at(x, y);
    return (int(c.r) + int(c.g) + int(c.b)) / 3;
  };
  int crisp = 0;
  for (int y = 60; y < 400; ++y) {
    const int edge = level(20, y), inside = level(21, y), fill = level(22, y);
    crisp += edge - fill >= 12 && std::abs(inside - fill) <= 3;
  }
  return crisp;
}

// A game that ends with code 3 gives the longest status message the launcher writes itself,
// with the log's place; it is cut to the card with "…" and shows whole on hover, at both sizes.
// Tab and Shift+Tab put the focus mark on JOUER; Return on it plays.
TEST_F(RealWindow, TheLongestStatusShowsWholeOnHoverAndTabMarksJouerAt960By600And760By500) {
  test::write_script(home / "versions" / "1.0" / "zembril.exe", "exit 3\n");
  const std::string message =
      "Le jeu s'est arr\u00eat\u00e9 sur une erreur (exit code: 3) : son journal est dans "
      "logs/zembril.log.";
  ASSERT_TRUE(start("launcher-status.log")) << test::file_text(output / "launcher-status.log");
  EXPECT_TRUE(test::wait_until([&] { return window_size() == "960x600"; }, 10s)) << window_size();
  const auto first = shoot_until("stroke-960x600.png", full_screen(960, 600, false));
  ASSERT_TRUE(first && full_screen(960, 600, false)(*first)) << "see " << output;
  EXPECT_GT(crisp_stroke_rows(*first), 300) << "the card's stroke is not one crisp pixel";

  // Shift+Tab from the start: the play button.
  test::keys_in_window(xvfb.display(), *window, "shift+Tab");
  const auto marked = [&](int w, int h) {
    return [=](const test::Picture& p) { return focus_mark_pixels(p, w, h) > 400; };
  };
  const auto focus = shoot_until("focus-960x600.png", marked(960, 600));
  ASSERT_TRUE(focus);
  EXPECT_TRUE(marked(960, 600)(*focus)) << "no focus mark on JOUER; see " << output;

  test::keys_in_window(xvfb.display(), *window, "Return");
  ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(home / "profile.toml"); }, 15s))
      << "Return on JOUER did not play";

  for (const auto& [w, h] : {std::pair{960, 600}, std::pair{760, 500}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (w == 760) {
      xdotool("windowsize " + *window + " 760 500");
      EXPECT_TRUE(test::wait_until([&] { return window_size() == size; }, 10s)) << window_size();
    }
    const auto line = headless_text_places(w, h, {"Le jeu s'est"},
                                           [&](LauncherApp& app) { app.status = message; })[0];
    ASSERT_TRUE(line);
    const ScreenRect layout_settings = main_screen_layout(window_rect(w, h)).settings_card;
    const ScreenRect status_row{layout_settings.x0, line->y, layout_settings.x1, line->y + 14};
    // The status line is there, cut to the card.
    const auto cut = shoot_until("status-" + size + ".png", [&](const test::Picture& p) {
      return p.width == w && count_pixels(p, status_row, text_coloured) > 80;
    });
    ASSERT_TRUE(cut && count_pixels(*cut, status_row, text_coloured) > 80) << "see " << output;

    // On hover, the tooltip with the whole message appears by the pointer, above or below the
    // line: light text where the cards were dark.
    const ScreenRect above{layout_settings.x0, 80, float(w), line->y - 2};
    const ScreenRect below{layout_settings.x0, line->y + 16, float(w), float(h)};
    xdotool("mousemove --window " + *window + " " + std::to_string(int(line->x) + 20) + " " +
            std::to_string(int(line->y) + 7));
    const auto tooltip = [&](const test::Picture& p) {
      const auto lit = [](test::Rgb a, test::Rgb b) {
        return std::max({a.r, a.g, a.b}) < 66 && text_coloured(b);
      };
      return p.width == w &&
             count_changed_pixels(*cut, p, above, lit) + count_changed_pixels(*cut, p, below, lit) >
                 300;
    };
    const auto hovered = shoot_until("status-hover-" + size + ".png", tooltip);
    ASSERT_TRUE(hovered);
    EXPECT_TRUE(tooltip(*hovered)) << "no tooltip; see " << output;
    xdotool("mousemove --window " + *window + " 5 5");
  }

  // At the smallest size too, Tab comes round to the play button with its mark.
  bool reached = false;
  for (int i = 0; i < 7 && !reached; ++i) {
    test::keys_in_window(xvfb.display(), *window, "Tab");
    const auto shot = shoot_until("focus-760x500.png", marked(760, 500), 1500ms);
    reached = shot && marked(760, 500)(*shot);
  }
  EXPECT_TRUE(reached) << "Tab did not reach JOUER at 760 x 500; see " << output;
  EXPECT_TRUE(launcher->running());
}

TEST_F(RealWindow, ACyrillicAndCjkNameShowsInTheNameFieldWithItsOwnGlyphs) {
  constexpr std::string_view NAME = "Иван_山田";
  std::optional<test::ImGuiHarness::TextBox> box;
  headless_screen(
      960, 600, [&](const std::filesystem::path& home) { write_profile(home, NAME); },
      [&](const test::ImGuiHarness& harness) {
        const auto found = harness.text_boxes(NAME);
        if (!found.empty()) box = found.front();
      });
  ASSERT_TRUE(box) << "the headless frame draws the name";

  write_profile(home, NAME);
  ASSERT_TRUE(start("launcher-name.log")) << test::file_text(output / "launcher-name.log");
  // The real glyphs fill the name's box, and nothing lies just after it, where the wider
  // replacement glyphs would reach.
  const ScreenRect glyphs{box->min.x - 1, box->min.y, box->max.x + 1, box->max.y};
  const ScreenRect after{box->max.x + 3, box->min.y, box->max.x + 24, box->max.y};
  const auto drawn = [&](const test::Picture& p) {
    return full_screen(960, 600, false)(p) && count_pixels(p, glyphs, white_text) > 60 &&
           count_pixels(p, after, white_text) == 0;
  };
  const auto picture = shoot_until("name-cyrillic-cjk.png", drawn);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(drawn(*picture)) << "see " << output;
  EXPECT_TRUE(launcher->running());
}

}  // namespace
}  // namespace zembril
