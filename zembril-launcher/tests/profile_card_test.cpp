// The profile card in headless ImGui frames with a test file dialog: the preview, the name
// hint, and the skin row's choose and reset actions on real files in a temporary home.
#include "ui/profile_card.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/file_dialog.h"
#include "support/imgui_harness.h"
#include "support/launcher_app_fixture.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"
#include "support/test_png.h"

namespace zembril {
namespace {

const ImVec2 CARD_SIZE{258, 428};  // the profile card's child area at the minimum window size
const ImVec2 ROW_AT{20, 20};

// The second iterator, default-constructed, marks the end of the stream. A file that cannot be
// opened reads as an empty string, so a comparison of two files means something only if they
// exist.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Runs a real LauncherApp on a temporary home, with the file dialog replaced by a stored answer.
// Tests set dialog_answer, click through the harness, then look at the status, the files and the
// text drawn.
class ProfileCard : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZEMBRIL_HOME", (root.path() / "start-home").c_str(), 1);
    LauncherConfig config;
    config.release_base_url = "https://127.0.0.1:9";  // nothing listens: the fetch fails at once
    config.http.connect_timeout = std::chrono::milliseconds(200);
    config.launcher_exe = root.path() / "bin" / "zembril-launcher";  // no sibling game
    // Created after ZEMBRIL_HOME has been set, so that the app starts on the temporary home and
    // not on the user's own.
    app = std::make_unique<LauncherApp>(gui, config);
    test::wait_for_release_fetch(*app);  // the process must not end under the fetch thread
    // A home that does not exist yet: the first choice must create it.
    app->home = root.path() / "new" / "home";
    // The home was changed after the app was built, so the preview has to be read again to match
    // the new place.
    app->reload_skin_preview(gui);
    // The callback keeps a pointer to this fixture. It copies title and filters because both
    // arrive as views that need not outlive the call. An unset dialog_answer stands for a
    // cancelled dialog.
    set_file_dialog_override([this](std::string_view title, std::span<const FileFilter> filters) {
      dialog_titles.emplace_back(title);
      last_filters.assign(filters.begin(), filters.end());
      return dialog_answer;
    });
  }
  void TearDown() override {
    // The override lives outside the fixture; left in place, it would point to a destroyed object
    // in the next test.
    set_file_dialog_override({});
    ::unsetenv("ZEMBRIL_HOME");
  }

  void draw_card(bool name_valid) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(CARD_SIZE);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));  // as in the card's child area
    ImGui::Begin("card", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    // Begin has read the padding by now. Popping here keeps the zero padding out of child windows
    // and popups opened by the card.
    ImGui::PopStyleVar();
    LauncherActions actions(*app, gui);
    profile_card_ui(app->main_screen_view(false), actions, name_valid);
    ImGui::End();
  }
  // The skin row alone at a known place, so its buttons can be clicked.
  void draw_row() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(CARD_SIZE);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));  // as in the card's child area
    ImGui::Begin("row", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    ImGui::SetCursorScreenPos(ROW_AT);
    LauncherActions actions(*app, gui);
    skin_buttons_ui(app->main_screen_view(false), actions);
    // A button is as wide as its label plus the frame padding on both sides, and the item spacing
    // follows it. The sum is the left edge of the second button, kept for click_default().
    second_button_x = ROW_AT.x + ImGui::CalcTextSize("Choisir un skin\u2026").x +
                      2 * ImGui::GetStyle().FramePadding.x + ImGui::GetStyle().ItemSpacing.x;
    ImGui::End();
  }
  void click_choose() {
    // Five pixels in from the row's corner lies inside the first button, whatever the width of its
    // label.
    harness.click({ROW_AT.x + 5, ROW_AT.y + 5}, [this] { draw_row(); });
  }
  void click_default() {
    // This frame comes first because drawing the row is what sets second_button_x. The click
    // position on the next line is worked out before the click draws anything, and would otherwise
    // be based on 0.
    harness.frame([this] { draw_row(); });
    harness.click({second_button_x + 5, ROW_AT.y + 5}, [this] { draw_row(); });
  }
  bool drew_texture(const Texture& texture) const {
    const ImDrawData& data = harness.draw_data();
    for (int l = 0; l < data.CmdListsCount; ++l)
      for (const ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer)
        if (cmd.TextureId == texture.id() && cmd.ElemCount > 0) return true;
    return false;
  }

  // Declared first and so destroyed last: the app, which works on files below this directory, is
  // gone before the directory is.
  test::TempDir root;
  std::shared_ptr<test::RecordingGuiContext> gui = std::make_shared<test::RecordingGuiContext>();
  std::unique_ptr<LauncherApp> app;
  test::ImGuiHarness harness{960, 600};
  std::optional<std::filesystem::path> dialog_answer;
  std::vector<std::string> dialog_titles;
  std::vector<FileFilter> last_filters;
  float second_button_x = 0;
};

TEST_F(ProfileCard, WithoutASkinShowsThePlaceholderAndTheHintOnlyForAnInvalidName) {
  ASSERT_EQ(app->skin_texture, nullptr);
  harness.frame([this] { draw_card(true); });
  EXPECT_TRUE(harness.drew_text("Aucun skin"));
  EXPECT_TRUE(harness.drew_text("Nom du joueur"));
  EXPECT_TRUE(harness.drew_text("Skin par d\u00e9faut"));
  EXPECT_TRUE(harness.drew_text("Choisir un skin\u2026"));
  // The reset button's label begins with a capital P, so the caption "Skin par défaut" does not
  // match it. The button is offered just for a skin of the player's own.
  EXPECT_FALSE(harness.drew_text("Par d\u00e9faut"));
  EXPECT_FALSE(harness.drew_text("lettres, chiffres"));

  harness.frame([this] { draw_card(false); });
  EXPECT_TRUE(harness.drew_text("De 3 \u00e0 16 caract\u00e8res"));
}

// With a valid name 150 pixels are kept for the rest of the card, 428 - 150 = 278; the hint takes
// 22 more, giving 256. At a height of 200 the results would be 50 and 28, and both are raised to
// 80.
TEST_F(ProfileCard, PreviewHeightLeavesRoomForTheHintAndNeverDropsBelow80) {
  EXPECT_EQ(skin_preview_height(428, true), 278);
  EXPECT_EQ(skin_preview_height(428, false), 256);
  EXPECT_EQ(skin_preview_height(200, true), 80);
  EXPECT_EQ(skin_preview_height(200, false), 80);
}

TEST_F(ProfileCard, TypingEditsTheNameInPlace) {
  app->name_input.clear();
  // With the hint shown the preview is 256 high, so y = 305 falls below it, on the name field. The
  // click gives the field the focus that the typed text needs.
  harness.click({40, 305}, [this] { draw_card(false); });  // the field lies under the preview
  harness.type_text("Zoé_42");
  harness.frame([this] { draw_card(false); });
  EXPECT_EQ(app->name_input, "Zoé_42");
}

TEST_F(ProfileCard, CancellingTheDialogChangesNothing) {
  app->status = "avant";
  click_choose();
  ASSERT_EQ(dialog_titles, std::vector<std::string>{"Choisir un skin (PNG de 64 \u00d7 64)"});
  ASSERT_EQ(last_filters.size(), 1u);
  EXPECT_EQ(last_filters[0].name, "Image PNG");
  EXPECT_EQ(last_filters[0].extensions, std::vector<std::string>{"png"});
  EXPECT_EQ(app->status, "avant");
  // The home is created when a skin is copied, not when the dialog opens, so cancelling leaves no
  // empty directory behind.
  EXPECT_FALSE(std::filesystem::exists(app->home));
  EXPECT_EQ(gui->textures_created(), 0);
}

TEST_F(ProfileCard, AWrongSizeIsReportedAndTheCurrentSkinKept) {
  std::filesystem::create_directories(app->home);
  test::write_png(app->home / "skin.png", test::rgba_pattern(64, 64));
  const std::string before = read_all(app->home / "skin.png");
  // Makes the app notice the skin just written. The texture count is taken after this, so any
  // further texture would mean a reload by the refused pick.
  app->reload_skin_preview(gui);
  const int textures = gui->textures_created();
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    const char* status;
  };
  const Case cases[] = {
      {"small.png", test::png_bytes(test::rgba_pattern(32, 32)),
       "Le skin fait 32 \u00d7 32 : il doit faire 64 \u00d7 64 pixels."},
      // A photo: its header says the size, its pixels are never read.
      {"photo.png", test::png_header_only(4200, 4200),
       "Le skin fait 4200 \u00d7 4200 : il doit faire 64 \u00d7 64 pixels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dialog_answer = root.path() / c.file;
    test::write_file(*dialog_answer, c.bytes);

    click_choose();
    EXPECT_EQ(app->status, c.status);
    // Compared byte for byte: the size has to be checked before the current skin is touched.
    EXPECT_EQ(read_all(app->home / "skin.png"), before);
    EXPECT_EQ(gui->textures_created(), textures) << "no reload";
    EXPECT_TRUE(app->custom_skin);
  }
}

TEST_F(ProfileCard, AValidPickCreatesTheHomeCopiesAndShowsTheResetButtonAtOnce) {
  dialog_answer = root.path() / "picked.png";
  test::write_png(*dialog_answer, test::rgba_pattern(64, 64));

  click_choose();
  // Checked before another frame is requested, so the row must react to the new skin within the
  // click's own frames.
  EXPECT_TRUE(harness.drew_text("Par d\u00e9faut")) << "shown in the frame of the choice";
  EXPECT_EQ(app->status, "Skin choisi.");
  // Equal bytes mean that the picked file is copied as it is and not encoded again.
  EXPECT_EQ(read_all(app->home / "skin.png"), read_all(*dialog_answer));
  EXPECT_TRUE(app->custom_skin);
  // Fatal, because the texture is dereferenced further down.
  ASSERT_NE(app->skin_texture, nullptr);

  harness.frame([this] { draw_card(true); });
  EXPECT_TRUE(harness.drew_text("Ton skin"));
  EXPECT_FALSE(harness.drew_text("Aucun skin"));
  EXPECT_TRUE(drew_texture(*app->skin_texture)) << "the figure is painted from the skin";
}

// Source and target are the same file here. A copy that opened its target for writing first would
// empty the source before reading it, hence the comparison with the bytes read beforehand.
TEST_F(ProfileCard, PickingTheCurrentSkinFileItselfKeepsItAndConfirms) {
  std::filesystem::create_directories(app->home);
  test::write_png(app->home / "skin.png", test::rgba_pattern(64, 64));
  const std::string before = read_all(app->home / "skin.png");
  app->reload_skin_preview(gui);
  dialog_answer = app->home / "skin.png";

  click_choose();
  EXPECT_EQ(app->status, "Skin choisi.");
  EXPECT_EQ(read_all(app->home / "skin.png"), before);
  EXPECT_TRUE(app->custom_skin);
  EXPECT_NE(app->skin_texture, nullptr);
}

TEST_F(ProfileCard, ACopyThatFailsIsReportedAndThePreviewReloaded) {
  dialog_answer = root.path() / "picked.png";
  test::write_png(*dialog_answer, test::rgba_pattern(64, 64));
  // The home is new/home, so a regular file named "new" makes creating the directories fail,
  // whatever rights the user has.
  test::write_file(root.path() / "new", {'x'});  // a file where the home's parent should be

  click_choose();
  EXPECT_TRUE(app->status.starts_with("Impossible de copier le skin : ")) << app->status;
  // Longer than the bare prefix, so a reason must follow it; its wording is left open because it
  // depends on the system.
  EXPECT_GT(app->status.size(), std::string("Impossible de copier le skin : ").size());
  EXPECT_FALSE(app->custom_skin);
  EXPECT_EQ(app->skin_texture, nullptr);
}

TEST_F(ProfileCard, ResetWithoutASiblingGameLeavesNoSkin) {
  std::filesystem::create_directories(app->home);
  test::write_png(app->home / "skin.png", test::rgba_pattern(64, 64));
  app->reload_skin_preview(gui);
  // The reset button is drawn just for a custom skin. Without this condition click_default() would
  // click on empty space.
  ASSERT_TRUE(app->custom_skin);

  click_default();
  EXPECT_EQ(app->status, "Skin par d\u00e9faut.");
  EXPECT_FALSE(std::filesystem::exists(app->home / "skin.png"));
  EXPECT_FALSE(app->custom_skin);
  // With the custom skin removed and no sibling game to supply one, no texture is left and the
  // card returns to its placeholder.
  EXPECT_EQ(app->skin_texture, nullptr);

  harness.frame([this] { draw_card(true); });
  EXPECT_TRUE(harness.drew_text("Skin par d\u00e9faut"));
  EXPECT_TRUE(harness.drew_text("Aucun skin"));
  EXPECT_FALSE(harness.drew_text("Par d\u00e9faut"));
}

}  // namespace
}  // namespace zembril
