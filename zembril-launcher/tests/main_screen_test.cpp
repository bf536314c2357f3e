// Headless frames of the whole main screen with a real application object in a temporary home:
// the play button's rule, its texts, the settings card's saves and its last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "launcher/launcher_app.h"
#include "support/env_override.h"
#include "support/imgui_harness.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"
#include "ui/card.h"
#include "ui/layout.h"
#include "ui/main_screen.h"
#include "zembril/profile/settings.h"

namespace zembril {
namespace {

namespace fs = std::filesystem;

const ImVec2 PLAY(825, 521);  // the play button's centre at 960 x 600

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MainScreenTest : public testing::Test {
 protected:
  MainScreenTest() {
    env.set("ZEMBRIL_HOME", home.path().string());
    env.unset("ZEMBRIL_LAUNCHER_PLAY");
    test::unset_proxy_variables(env);
  }

  LauncherApp& make_app(const fs::path& home_dir) {
    env.set("ZEMBRIL_HOME", home_dir.string());
    LauncherConfig config;
    // Nothing listens there: the release list fails at once and the tests set the slot.
    config.release_base_url = "https://127.0.0.1:9";
    config.http.connect_timeout = std::chrono::milliseconds(200);
    config.launcher_exe = home.path() / "launcher" / "zembril-launcher";
    app.emplace(gui, config);
    // Let the fetch thread fail first, so it cannot overwrite what a test puts in the slot.
    for (int i = 0;
         i < 500 && std::holds_alternative<ReleasesLoading>(app->release_slot.snapshot()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    *app->release_slot.lock() = ReleasesLoaded{};
    return *app;
  }
  LauncherApp& make_app() { return make_app(home.path()); }

  void contents() {
    test::in_central_panel([&] {
      LauncherActions actions(*app, gui);
      main_screen_ui(app->main_screen_view(game_running), actions);
    });
  }
  void frame() {
    harness.frame([&] { contents(); });
  }
  void press(ImGuiKey key, bool shift = false) {
    harness.press(key, [&] { contents(); }, shift);
  }
  void tabs(int count, bool shift = false) {
    for (int i = 0; i < count; ++i) press(ImGuiKey_Tab, shift);
  }
  void click(ImVec2 at) {
    harness.click(at, [&] { contents(); });
  }
  // Clicks the first drawn text (which must be there).
  void click_text(std::string_view text) {
    frame();
    const auto at = harness.text_positions(text);
    ASSERT_FALSE(at.empty()) << text;
    click(ImVec2(at.front().x + 4, at.front().y + 6));
  }
  // An installed version whose game ends at once.
  void install_version(std::string_view version) {
    const fs::path dir = home.path() / "versions" / std::string(version);
    fs::create_directories(dir);
    std::ofstream(dir / "zembril.exe") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir / "zembril.exe", fs::perms::owner_all);
  }
  // A started game ends at once; wait for that before the home goes.
  void wait_for_the_game() {
    for (int i = 0; i < 300 && std::holds_alternative<GameRunning>(app->game_slot.snapshot()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool game_started() {
    const GameState game = app->game_slot.snapshot();
    return !std::holds_alternative<GameIdle>(game);
  }

  test::TempDir home;
  test::EnvOverride env;
  std::shared_ptr<test::RecordingGuiContext> gui = std::make_shared<test::RecordingGuiContext>();
  test::ImGuiHarness harness;
  std::optional<LauncherApp> app;
  bool game_running = false;
};

TEST_F(MainScreenTest, InvalidTrimmedNameLooksPlayableButAClickDoesNothing) {
  install_version("1.0");
  make_app().name_input = "  a  ";  // one letter once trimmed
  harness.mouse_move(PLAY);
  frame();
  frame();
  EXPECT_TRUE(harness.drew_text("JOUER"));
  EXPECT_EQ(harness.mouse_cursor(), ImGuiMouseCursor_Hand);
  click(PLAY);
  EXPECT_FALSE(game_started());
  EXPECT_FALSE(fs::exists(home.path() / "profile.toml"));
}

TEST_F(MainScreenTest, NameValidOnlyOnceTrimmedPlays) {
  install_version("1.0");
  make_app().name_input = "  Alice_42 \t";
  click(PLAY);
  EXPECT_TRUE(game_started()) << app->status;
  EXPECT_NE(read_file(home.path() / "profile.toml").find("Alice_42"), std::string::npos);
}

TEST_F(MainScreenTest, ButtonTextFollowsTheGameThenTheInstall) {
  make_app().status = "Version 1.1 installée.";
  *app->install_slot.lock() = InstallProgress{"1.2.0", InstallInProgress{}, 3145728, 10485760};
  frame();
  EXPECT_TRUE(harness.drew_text("Téléchargement…"));
  EXPECT_FALSE(harness.drew_text("JOUER"));
  // While a job is in the slot the progress row takes the status line's place.
  EXPECT_TRUE(harness.drew_text("Téléchargement de la 1.2.0 : 3.0 / 10.0 Mo"));
  EXPECT_FALSE(harness.drew_text("Version 1.1 installée."));
  click(PLAY);
  EXPECT_TRUE(app->install_slot.lock()->has_value());
  EXPECT_EQ((*app->install_slot.lock())->downloaded, 3145728u);

  game_running = true;
  frame();
  EXPECT_TRUE(harness.drew_text("En jeu…"));
  EXPECT_FALSE(harness.drew_text("Téléchargement…"));

  // A finished job still in the slot hides the status line too; an empty slot shows it.
  game_running = false;
  (*app->install_slot.lock())->outcome = InstallDone{};
  frame();
  EXPECT_TRUE(harness.drew_text("JOUER"));
  EXPECT_FALSE(harness.drew_text("Version 1.1 installée."));
  *app->install_slot.lock() = std::nullopt;
  frame();
  EXPECT_TRUE(harness.drew_text("Version 1.1 installée."));
}

TEST_F(MainScreenTest, PickingAVersionSavesInTheSameFrameAndPickingItAgainDoesNot) {
  install_version("1.1");
  make_app();
  *app->release_slot.lock() = ReleasesLoaded{{Release{"1.2.0", "https://x/1.2.0.zip", "", 1, ""}}};
  click_text("Dernière version (1.2.0");
  frame();  // the popup shows from the frame after the click
  const auto entries = harness.text_positions("1.1 (installée)");
  ASSERT_EQ(entries.size(), 1u);
  click(ImVec2(entries.front().x + 4, entries.front().y + 6));
  EXPECT_EQ(app->settings.version, std::optional<std::string>("1.1"));
  EXPECT_EQ(profile::load_settings(home.path()).version, std::optional<std::string>("1.1"));

  fs::remove(home.path() / "launcher.toml");
  click_text("1.1 (installée)");  // the closed box
  frame();
  const auto again = harness.text_positions("1.1 (installée)");
  ASSERT_EQ(again.size(), 2u);  // the box and the popup entry
  click(ImVec2(again.back().x + 4, again.back().y + 6));
  EXPECT_EQ(app->settings.version, std::optional<std::string>("1.1"));
  EXPECT_FALSE(fs::exists(home.path() / "launcher.toml"));
}

TEST_F(MainScreenTest, TogglingTheConsoleSavesIt) {
  make_app();
  click_text("Afficher la console du jeu");
  EXPECT_TRUE(app->settings.console);
  EXPECT_TRUE(profile::load_settings(home.path()).console);
  click_text("Afficher la console du jeu");
  EXPECT_FALSE(app->settings.console);
  EXPECT_FALSE(profile::load_settings(home.path()).console);
}

TEST_F(MainScreenTest, AFailedSaveShowsItsMessageAndKeepsTheChoice) {
  // A home that is a file: nothing can be written under it.
  const fs::path blocked = home.path() / "not-a-directory";
  std::ofstream(blocked) << "x";
  make_app(blocked);
  click_text("Afficher la console du jeu");
  EXPECT_TRUE(app->settings.console);
  EXPECT_TRUE(app->status.starts_with("Impossible d'enregistrer les réglages : ")) << app->status;
  frame();
  EXPECT_TRUE(harness.drew_text("Impossible d'enregistrer les réglages"));
}

TEST_F(MainScreenTest, IdentityRowShowsTheShortId) {
  make_app();
  frame();
  ASSERT_TRUE(app->identity.has_value());
  EXPECT_TRUE(harness.drew_text("Identité"));
  EXPECT_TRUE(harness.drew_text(profile::identity_short_id(*app->identity)));
}

// Tab visits the controls in the order they are drawn: the name field, "Choisir un skin…", the
// version box, the console box, the play button, then around again. Each case: the Tabs from a
// fresh screen (then Shift+Tabs), the key that follows, and what it must have done.
enum class KeyEffect { NameTyped, VersionListOpen, ConsoleSaved, Played };
struct TabCase {
  const char* what;
  int tabs;
  int shift_tabs;
  ImGuiKey key;  // ImGuiKey_COUNT: none
  KeyEffect effect;
};
std::ostream& operator<<(std::ostream& out, const TabCase& c) { return out << c.what; }

class TabOrderTest : public MainScreenTest, public testing::WithParamInterface<TabCase> {};

TEST_P(TabOrderTest, TabMovesThroughEveryControlAndSpaceOrReturnActivatesIt) {
  const TabCase& c = GetParam();
  install_version("1.0");
  make_app().name_input = "Alice";
  frame();
  frame();
  tabs(c.tabs);
  tabs(c.shift_tabs, /*shift=*/true);
  if (c.key != ImGuiKey_COUNT) press(c.key);
  frame();
  switch (c.effect) {
    case KeyEffect::NameTyped:
      // Entered by Tab, the field holds its text selected, as desktop fields do.
      harness.type_text("Bob_42");
      frame();
      EXPECT_EQ(app->name_input, "Bob_42");
      break;
    case KeyEffect::VersionListOpen:
      // The closed box and the popup's first entry.
      EXPECT_EQ(harness.text_positions("Dernière version (1.0").size(), 2u);
      break;
    case KeyEffect::ConsoleSaved:
      EXPECT_TRUE(app->settings.console);
      EXPECT_TRUE(profile::load_settings(home.path()).console);
      break;
    case KeyEffect::Played:
      EXPECT_TRUE(game_started()) << app->status;
      EXPECT_NE(read_file(home.path() / "profile.toml").find("Alice"), std::string::npos);
      break;
  }
  if (c.effect != KeyEffect::Played) {
    EXPECT_FALSE(game_started());
  }
  if (c.effect != KeyEffect::NameTyped) {
    EXPECT_EQ(app->name_input, "Alice");
  }
  wait_for_the_game();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TabOrderTest,
    testing::Values(
        TabCase{"first Tab enters the name field", 1, 0, ImGuiKey_COUNT, KeyEffect::NameTyped},
        TabCase{"version box, Space", 3, 0, ImGuiKey_Space, KeyEffect::VersionListOpen},
        TabCase{"version box, Return", 3, 0, ImGuiKey_Enter, KeyEffect::VersionListOpen},
        TabCase{"console box, Space", 4, 0, ImGuiKey_Space, KeyEffect::ConsoleSaved},
        TabCase{"console box, Return", 4, 0, ImGuiKey_Enter, KeyEffect::ConsoleSaved},
        TabCase{"play button, Space", 5, 0, ImGuiKey_Space, KeyEffect::Played},
        TabCase{"play button, Return", 5, 0, ImGuiKey_Enter, KeyEffect::Played},
        TabCase{"play button, keypad Return", 5, 0, ImGuiKey_KeyPadEnter, KeyEffect::Played},
        TabCase{"Tab wraps round to the name field", 6, 0, ImGuiKey_COUNT, KeyEffect::NameTyped},
        TabCase{"Shift+Tab from the start reaches the play button", 0, 1, ImGuiKey_Enter,
                KeyEffect::Played},
        TabCase{"Shift+Tab from the play button reaches the console box", 5, 1, ImGuiKey_Space,
                KeyEffect::ConsoleSaved}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::to_string(info.index); });

class FocusedPlayTest : public MainScreenTest,
                        public testing::WithParamInterface<std::pair<const char*, bool>> {};

// The name and whether Return on the focused play button plays.
TEST_P(FocusedPlayTest, ReturnOnTheFocusedPlayButtonActsOnlyWhenItIsClickable) {
  const auto [name, plays] = GetParam();
  install_version("1.0");
  make_app().name_input = name;
  frame();
  tabs(1, /*shift=*/true);  // back from the start: the play button
  press(ImGuiKey_Enter);
  frame();
  EXPECT_EQ(game_started(), plays) << app->status;
  EXPECT_EQ(fs::exists(home.path() / "profile.toml"), plays);
  wait_for_the_game();
}

INSTANTIATE_TEST_SUITE_P(Names, FocusedPlayTest,
                         testing::Values(std::pair{"  Alice_42 ", true}, std::pair{"ab", false},
                                         std::pair{"", false}, std::pair{"Alice!", false}));

// Typing goes on working with the keyboard around it: Return ends the editing and keeps the
// text without playing; Tab leaves the field, and Return then acts on the next control only.
TEST_F(MainScreenTest, TheNameFieldKeepsItsTextThroughReturnAndTab) {
  install_version("1.0");
  make_app().name_input = "Ali";
  frame();
  tabs(1);
  press(ImGuiKey_End);  // after the selected text
  harness.type_text("ce");
  frame();
  EXPECT_EQ(app->name_input, "Alice");
  press(ImGuiKey_Enter);
  frame();
  EXPECT_EQ(app->name_input, "Alice");
  EXPECT_FALSE(game_started());
  harness.type_text("zzz");  // the field no longer takes the keys
  frame();
  EXPECT_EQ(app->name_input, "Alice");

  // Tab from the field (focused, no longer edited) goes on to the next control; typing there
  // changes nothing, and Return on "Choisir un skin…" would open the dialog: leave it at Tab.
  tabs(5);  // round to the field again
  press(ImGuiKey_End);
  harness.type_text("_1");
  frame();
  EXPECT_EQ(app->name_input, "Alice_1");
  tabs(4);  // Tab while typing: out of the field, through choose, version, console, to play
  press(ImGuiKey_Enter);
  frame();
  EXPECT_EQ(app->name_input, "Alice_1");
  EXPECT_TRUE(game_started()) << app->status;
  EXPECT_NE(read_file(home.path() / "profile.toml").find("Alice_1"), std::string::npos);
  wait_for_the_game();
}

// The toolkit's focus mark: a frame in its highlight colour around the focused play button.
TEST_F(MainScreenTest, TheFocusedPlayButtonShowsTheFocusMark) {
  make_app().name_input = "Alice";
  const auto marked = [&] {
    const ImU32 mark = ImGui::GetColorU32(ImGuiCol_NavHighlight);
    ImVec2 low(FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX);
    const ImDrawData& data = harness.draw_data();
    for (int l = 0; l < data.CmdListsCount; ++l) {
      for (const ImDrawVert& v : data.CmdLists[l]->VtxBuffer) {
        // The check mark shares the colour: only what lies right of the settings card counts.
        if ((v.col & ~IM_COL32_A_MASK) != (mark & ~IM_COL32_A_MASK) || v.pos.x < 694) continue;
        low = ImVec2(std::min(low.x, v.pos.x), std::min(low.y, v.pos.y));
        high = ImVec2(std::max(high.x, v.pos.x), std::max(high.y, v.pos.y));
      }
    }
    // The play button is 710..940 by 462..580 at 960 x 600; the mark lies just outside it.
    return low.x < 710 && low.x > 700 && low.y < 462 && low.y > 452 && high.x > 940 &&
           high.x < 950 && high.y > 580 && high.y < 590;
  };
  frame();
  EXPECT_FALSE(marked());
  tabs(1, /*shift=*/true);
  EXPECT_TRUE(marked());
}

// The status line and the progress row at the two sizes the window is used at, with the
// longest messages the launcher gives: inside the settings card no glyph is drawn past the
// card's clip rectangle (none is cut), what is cut ends in "…", and hovering the line shows the
// whole text.
struct LongLine {
  const char* what;
  float width, height;
  std::string text;
  bool progress;  // a download's progress row rather than the status line
};
std::ostream& operator<<(std::ostream& out, const LongLine& c) {
  return out << c.what << " at " << c.width << "x" << c.height;
}

class LongLineTest : public MainScreenTest, public testing::WithParamInterface<LongLine> {};

TEST_P(LongLineTest, ReadableWholeInsideTheSettingsCard) {
  const LongLine& c = GetParam();
  harness.set_display_size(c.width, c.height);
  make_app();
  std::string shown_start;
  if (c.progress) {
    *app->install_slot.lock() = InstallProgress{"10.20.30", InstallInProgress{}, 1153434, 3145728};
    shown_start = "Téléchargement";
  } else {
    app->status = c.text;
    shown_start = c.text.substr(0, 6);
  }
  frame();
  const ScreenRect card = main_screen_layout({0, 0, c.width, c.height}).settings_card;
  const ScreenRect clip = card.shrunk(CARD_PADDING).grown(CARD_CLIP_MARGIN);
  // The line's start, in the card (the play button may read "Téléchargement…" too).
  std::optional<ImVec2> start;
  for (const ImVec2& at : harness.text_positions(shown_start))
    if (at.x < card.x1) start = at;
  ASSERT_TRUE(start);
  // The line's glyphs: those of the card below its top. (The controls above may be clipped
  // at the smallest size by design: the version box is wider than the card there.)
  int on_line = 0;
  for (const auto& glyph : harness.glyph_boxes()) {
    if (glyph.clip.x != clip.x0 || glyph.clip.y != clip.y0 || glyph.clip.z != clip.x1 ||
        glyph.clip.w != clip.y1 || glyph.min.y < start->y - 1)
      continue;
    ++on_line;
    EXPECT_GE(glyph.min.x, clip.x0);
    EXPECT_LE(glyph.max.x, clip.x1);
    EXPECT_LE(glyph.max.y, clip.y1);
  }
  EXPECT_GT(on_line, 10);
  EXPECT_TRUE(harness.drew_text("\u2026")) << "a cut line ends in an ellipsis";

  harness.mouse_move(ImVec2(start->x + 8, start->y + 7));
  frame();
  frame();
  std::string everything;
  for (const std::string& run : harness.text_runs()) everything += run;
  EXPECT_NE(everything.find(test::without_blanks(c.text)), std::string::npos)
      << "the whole text on hover: " << c.text;
}

// The longest texts: libcurl's own text after the download's prefix, the game's end with its
// code in hexadecimal and the log's place, the choice that found no version.
const std::string CURL_FAILURE =
    "Téléchargement impossible : Failed to connect to releases.zembril.example port 443 after "
    "21034 ms: Couldn't connect to server";
const std::string GAME_FAILURE =
    "Le jeu s'est arrêté sur une erreur (exit code: 0xc0000005) : son journal est dans "
    "logs/zembril.log.";
const std::string NOT_INSTALLED =
    "La version 1.20.300 n'est pas installée, et la liste des versions est indisponible.";
const std::string PROGRESS = "Téléchargement de la 10.20.30 : 1.1 / 3.0 Mo";

INSTANTIATE_TEST_SUITE_P(
    Sizes, LongLineTest,
    testing::Values(LongLine{"download failure", 960, 600, CURL_FAILURE, false},
                    LongLine{"download failure", 760, 500, CURL_FAILURE, false},
                    LongLine{"game failure", 960, 600, GAME_FAILURE, false},
                    LongLine{"game failure", 760, 500, GAME_FAILURE, false},
                    LongLine{"no list", 960, 600, NOT_INSTALLED, false},
                    LongLine{"no list", 760, 500, NOT_INSTALLED, false},
                    LongLine{"progress", 760, 500, PROGRESS, true}),
    [](const testing::TestParamInfo<LongLine>& info) { return std::to_string(info.index); });

TEST_F(MainScreenTest, MinimumWindowDrawsEveryPart) {
  make_app();
  harness.set_display_size(760, 500);
  frame();
  for (const char* text : {"Zembril", "version 1.0.1", "JOUER", "Version", "Identité"}) {
    EXPECT_TRUE(harness.drew_text(text)) << text;
  }
}

}  // namespace
}  // namespace zembril
