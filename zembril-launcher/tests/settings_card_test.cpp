// The settings card's texts and its version combo box, in headless ImGui frames.
#include <gtest/gtest.h>

#include "support/imgui_harness.h"
#include "ui/play_button.h"
#include "ui/settings_card.h"

namespace zembril {
namespace {

TEST(SettingsCardTest, ProgressLineReadsMebibytesWithOneDecimal) {
  struct Case {
    InstallProgress job;
    float fraction;
    const char* text;
  };
  const Case cases[] = {
      {{"1.2.0", InstallInProgress{}, 3145728, 10485760},
       0.3f,
       "Téléchargement de la 1.2.0 : 3.0 / 10.0 Mo"},
      // A total of 0 divides by 1; the bar clamps what goes past 1.
      {{"2.0", InstallInProgress{}, 0, 0}, 0, "Téléchargement de la 2.0 : 0.0 / 0.0 Mo"},
      {{"2.0", InstallInProgress{}, 5000, 0}, 5000, "Téléchargement de la 2.0 : 0.0 / 0.0 Mo"},
      {{"3", InstallDone{}, 1572864, 1048576}, 1.5f, "Téléchargement de la 3 : 1.5 / 1.0 Mo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = "left over from an earlier frame";
    EXPECT_FLOAT_EQ(progress_line(c.job, text), c.fraction);
    EXPECT_EQ(text, c.text);
  }
}

TEST(SettingsCardTest, LatestAndSelectedLabels) {
  const std::vector<std::string> none, installed{"1.2.0", "1.1"};
  const std::vector<std::string> merged{"1.3", "1.2.0", "1.1"};
  EXPECT_EQ(latest_version_label(none, true), "Dernière version");
  EXPECT_EQ(latest_version_label(none, false), "Dernière version");
  EXPECT_EQ(latest_version_label({"1.0.1"}, true), "Dernière version (1.0.1, recherche…)");
  EXPECT_EQ(latest_version_label(merged, false), "Dernière version (1.3)");

  struct Case {
    std::optional<std::string> chosen;
    std::optional<std::string_view> sibling;
    const char* shown;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "Dernière version (1.3)"},
      {"1.2.0", std::nullopt, "1.2.0 (installée)"},
      {"1.3", std::nullopt, "1.3"},
      {"1.0.1", "1.0.1", "1.0.1 (installée)"},
      {"9.9", std::nullopt, "9.9"},                    // in no list: the bare name
      {"1.01", std::nullopt, "1.01"},                  // names compare as exact text
      {"1.2.0 ", std::nullopt, "1.2.0  (installée)"},  // not even trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string latest = latest_version_label(merged, false);
    std::vector<std::string> with_space = installed;
    with_space.push_back("1.2.0 ");
    EXPECT_EQ(selected_version_text(c.chosen, latest, with_space, c.sibling), c.shown);
  }
}

TEST(SettingsCardTest, PlayButtonTextAndClickability) {
  struct Case {
    bool running, installing, name_valid;
    std::string_view text;
    bool clickable;
  };
  const Case cases[] = {
      {false, false, true, "JOUER", true},           {false, false, false, "JOUER", false},
      {false, true, true, "Téléchargement…", false}, {true, true, true, "En jeu…", false},
      {true, false, false, "En jeu…", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.running << c.installing << c.name_valid);
    const PlayButtonState state = play_button_state(c.running, c.installing, c.name_valid);
    EXPECT_EQ(state.text, c.text);
    EXPECT_EQ(state.clickable, c.clickable);
  }
}

// The version row in a window at the origin, with what one frame of the card would pass.
class VersionRowTest : public testing::Test {
 protected:
  void draw() {
    harness.frame([&] { contents(); });
  }
  void contents() {
    {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(500, 300));
      ImGui::Begin("card", nullptr, ImGuiWindowFlags_NoDecoration);
      refresh_version_menu(menu, releases, loading, installed, sibling, chosen);
      VersionRowData row{menu, chosen, changed};
      version_row_ui(row);
      combo = ImGui::GetItemRectMin();
      ImGui::End();
    }
  }
  // Opens the combo box, then clicks the entry with that index.
  void pick(int entry) {
    changed = false;
    draw();
    open_popup();
    click_entry(entry);
  }
  // A click on the closed box; the new popup shows from the frame after it.
  void open_popup() {
    harness.click(ImVec2(combo.x + 20, combo.y + 8), [&] { contents_keep(); });
    harness.frame([&] { contents_keep(); });
  }
  void click_entry(int entry) {
    const float row_height = ImGui::GetTextLineHeightWithSpacing();
    harness.click(ImVec2(combo.x + 20, combo.y + 30 + row_height * float(entry)),
                  [&] { contents_keep(); });
  }
  // The flag of a frame is raised in that frame only: keep what any frame of a pick raised.
  void contents_keep() {
    const bool was = changed;
    contents();
    changed = changed || was;
  }

  test::ImGuiHarness harness;
  // Merged: 1.3, 1.2.0, 1.0.1.
  SharedReleaseList releases = std::make_shared<const ReleaseList>(
      ReleaseList{Release{"1.3", "https://x/1.3.zip", "", 1, ""}});
  std::vector<std::string> installed{"1.2.0"};
  std::optional<std::string_view> sibling = "1.0.1";
  std::optional<std::string> chosen;
  bool loading = false;
  bool changed = false;
  VersionMenu menu;
  ImVec2 combo;
};

TEST_F(VersionRowTest, PopupListsTheLatestEntryThenEveryVersionLabelled) {
  loading = true;
  draw();
  // The closed box is 200 points wide and cuts the label.
  EXPECT_TRUE(harness.drew_text("Dernière version (1.3"));
  open_popup();
  for (const char* text : {"Version", "Dernière version (1.3, recherche…)", "1.2.0 (installée)",
                           "1.0.1 (installée)"}) {
    EXPECT_TRUE(harness.drew_text(text)) << text;
  }
  EXPECT_FALSE(changed);
}

TEST_F(VersionRowTest, PickingAVersionChangesItOnceAndPickingItAgainDoesNot) {
  pick(2);  // 1.2.0
  EXPECT_TRUE(changed);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, "1.2.0");
  pick(2);
  EXPECT_FALSE(changed);
  EXPECT_EQ(*chosen, "1.2.0");
  pick(0);  // back to the newest
  EXPECT_TRUE(changed);
  EXPECT_FALSE(chosen.has_value());
}

TEST_F(VersionRowTest, AChoiceNoListHoldsIsShownBareAndReplacedByAnyPick) {
  chosen = "7.7";
  draw();
  EXPECT_TRUE(harness.drew_text("7.7"));
  open_popup();
  int shown = 0;
  for (const std::string& run : harness.text_runs()) shown += run.find("7.7") != std::string::npos;
  EXPECT_EQ(shown, 1);  // the closed box only, not the popup
  EXPECT_TRUE(harness.drew_text("1.2.0 (installée)"));
  click_entry(1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(chosen, std::optional<std::string>("1.3"));
}

}  // namespace
}  // namespace zembril
