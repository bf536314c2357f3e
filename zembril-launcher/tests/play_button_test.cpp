// The play button, card frame and header in headless frames: clicks, pointer shape, clipping.
#include <gtest/gtest.h>

#include "support/imgui_harness.h"
#include "ui/card.h"
#include "ui/play_button.h"

namespace zembril {
namespace {

constexpr ScreenRect BUTTON{710, 462, 940, 580};
const ImVec2 INSIDE(825, 521);

TEST(PlayButtonTest, ClickActsOnlyWhenClickableButTheButtonLooksTheSame) {
  for (bool clickable : {true, false}) {
    SCOPED_TRACE(clickable);
    test::ImGuiHarness harness;
    int plays = 0;
    const PlayButtonState state{"JOUER", clickable};
    const auto draw = [&] {
      test::in_central_panel([&] { plays += play_button_ui(BUTTON, state); });
    };
    harness.mouse_move(INSIDE);
    harness.frames(2, draw);
    EXPECT_TRUE(harness.drew_text("JOUER"));
    EXPECT_EQ(harness.mouse_cursor(), ImGuiMouseCursor_Hand);
    // Hovered fill alike for both: the button is always drawn enabled.
    harness.click(INSIDE, draw);
    EXPECT_EQ(plays, clickable ? 1 : 0);
    // A press outside the button never plays.
    harness.click(ImVec2(600, 300), draw);
    EXPECT_EQ(plays, clickable ? 1 : 0);
    EXPECT_EQ(harness.mouse_cursor(), ImGuiMouseCursor_Arrow);
  }
}

TEST(PlayButtonTest, ButtonTakesExactlyItsRectangle) {
  test::ImGuiHarness harness;
  ImVec2 min, max;
  harness.frame([&] {
    test::in_central_panel([&] {
      play_button_ui(BUTTON, {"Téléchargement…", false});
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  });
  EXPECT_EQ(min.x, BUTTON.x0);
  EXPECT_EQ(min.y, BUTTON.y0);
  EXPECT_EQ(max.x, BUTTON.x1);
  EXPECT_EQ(max.y, BUTTON.y1);
  EXPECT_TRUE(harness.drew_text("Téléchargement…"));
}

TEST(CardTest, ContentsStartAtTheChildAreaAndAreClippedTwoPointsBeyond) {
  test::ImGuiHarness harness;
  constexpr ScreenRect CARD{326, 462, 494, 580};
  ImVec2 first_item;
  harness.frame([&] {
    test::in_central_panel([&] {
      card("probe", CARD, [&] {
        first_item = ImGui::GetCursorScreenPos();
        ImGui::TextUnformatted("une ligne bien trop longue pour la carte, coupée au bord");
      });
    });
  });
  EXPECT_EQ(first_item.x, CARD.x0 + 16);
  EXPECT_EQ(first_item.y, CARD.y0 + 16);
  // The card's text is drawn under the grown clip rectangle.
  bool found = false;
  const ImDrawData& data = harness.draw_data();
  for (int l = 0; l < data.CmdListsCount; ++l) {
    for (const ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
      if (cmd.ClipRect.x == CARD.x0 + 14 && cmd.ClipRect.y == CARD.y0 + 14 &&
          cmd.ClipRect.z == CARD.x1 - 14 && cmd.ClipRect.w == CARD.y1 - 14 && cmd.ElemCount > 0) {
        found = true;
      }
    }
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(harness.drew_text("coupée au bord"));
}

TEST(CardTest, HeaderPaintsTitleShadowAndVersion) {
  test::ImGuiHarness harness;
  harness.frame([&] {
    test::in_central_panel([&] {
      paint_header_title(*ImGui::GetWindowDrawList(), {326, 20, 940, 72});
    });
  });
  int titles = 0;
  for (const std::string& run : harness.text_runs()) titles += run == "Zembril";
  EXPECT_EQ(titles, 2);  // shadow and title
  EXPECT_TRUE(harness.drew_text("version 1.0.1"));
}

}  // namespace
}  // namespace zembril
