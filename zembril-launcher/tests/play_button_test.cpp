// The play button, card frame and header in headless frames: clicks, pointer shape, clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/imgui_harness.h"
#include "ui/card.h"
#include "ui/colour.h"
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

// AddRect strokes a path through its points, each drawn as a pair of vertices on either side;
// the middle of a pair is the path. Where a straight side meets a corner, that path must run
// through the middle of the card's outermost pixels (x0 + 0.5), so the 1-point stroke fills
// those pixels and no others.
TEST(CardTest, StrokeIsOnePixelOnTheEdgePixelsInside) {
  test::ImGuiHarness harness;
  constexpr ScreenRect CARD{20, 20, 310, 580};
  harness.frame([&] { test::in_central_panel([&] { card("probe", CARD, [] {}); }); });
  constexpr ImU32 STROKE_RGB = premultiplied(26, 26, 26, 26) & ~IM_COL32_A_MASK;
  std::vector<ImVec2> path;
  const ImDrawData& data = harness.draw_data();
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const auto& vertices = data.CmdLists[l]->VtxBuffer;
    for (int v = 0; v + 1 < vertices.Size; v += 2) {
      if ((vertices[v].col & ~IM_COL32_A_MASK) != STROKE_RGB) {
        --v;  // stay in step with the pairs of the stroke
        continue;
      }
      path.emplace_back((vertices[v].pos.x + vertices[v + 1].pos.x) / 2,
                        (vertices[v].pos.y + vertices[v + 1].pos.y) / 2);
    }
  }
  ASSERT_FALSE(path.empty());
  struct Side {
    const char* name;
    bool vertical;  // left or right: the points' x is checked
    float edge;     // the middle of the outermost pixels inside the card
  };
  const Side sides[] = {{"left", true, CARD.x0 + 0.5f},
                        {"right", true, CARD.x1 - 0.5f},
                        {"top", false, CARD.y0 + 0.5f},
                        {"bottom", false, CARD.y1 - 0.5f}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    int on_side = 0;
    for (const ImVec2& p : path) {
      const float across = side.vertical ? p.x : p.y;
      const float along = side.vertical ? p.y : p.x;
      const float from = side.vertical ? CARD.y0 : CARD.x0;
      const float to = side.vertical ? CARD.y1 : CARD.x1;
      // The straight part lies between the corners' arcs.
      const bool straight = along >= from + CARD_RADIUS - 0.01f && along <= to - CARD_RADIUS + 0.01f;
      if (!straight || std::fabs(across - side.edge) > 3) continue;
      ++on_side;
      EXPECT_NEAR(across, side.edge, 0.01f) << "at " << p.x << ", " << p.y;
    }
    EXPECT_EQ(on_side, 2);  // both ends of the straight side
  }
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
