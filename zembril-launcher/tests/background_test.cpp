// The landscape's geometry: sky mesh, sun and clouds on the 8-point grid, hill columns, trees
// fixed to their column index, the veil; and that the painter hands every shape to ImGui.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "support/imgui_harness.h"
#include "ui/background.h"

namespace zembril {
namespace {

constexpr ScreenRect WINDOW{0, 0, 960, 600};
constexpr std::size_t SUN = 3, CLOUD_ROWS = 10;

// The hill shapes of one frame, split per layer: each column gives its body then its cap,
// and a tree adds a trunk (52,38,30) and a crown.
struct Column {
  FilledRect body, cap;
  bool tree = false;
  FilledRect trunk, crown;
};

std::vector<std::vector<Column>> hill_columns(const BackgroundShapes& s) {
  const Rgba bodies[] = {{70, 78, 120, 255}, {46, 84, 66, 255}, {34, 62, 40, 255}};
  std::vector<std::vector<Column>> layers(3);
  std::size_t at = SUN + CLOUD_ROWS;
  int layer = -1;
  while (at + 1 < s.rects.size()) {  // the last shape is the veil
    const FilledRect& r = s.rects[at];
    for (int l = 0; l < 3; ++l) {
      if (r.colour == bodies[l] && l >= layer) layer = l;
    }
    Column c;
    c.body = s.rects[at];
    c.cap = s.rects[at + 1];
    at += 2;
    if (at + 1 < s.rects.size() && s.rects[at].colour == Rgba{52, 38, 30, 255}) {
      c.tree = true;
      c.trunk = s.rects[at];
      c.crown = s.rects[at + 1];
      at += 2;
    }
    layers[static_cast<std::size_t>(layer)].push_back(c);
  }
  return layers;
}

bool on_grid(float v) {
  return std::fmod(v, 8.0f) == 0;
}

TEST(BackgroundTest, SkyIsOneMeshOfFourStops) {
  BackgroundShapes s;
  background_shapes({10, 20, 970, 620}, 3.5f, s);
  const float ys[] = {20, 20 + 0.35f * 600, 20 + 0.6f * 600, 20 + 0.8f * 600, 620};
  const Rgba colours[] = {{22, 30, 64, 255},
                          {72, 70, 128, 255},
                          {196, 118, 112, 255},
                          {240, 170, 100, 255},
                          {240, 170, 100, 255}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.sky[2 * i].x, 10);
    EXPECT_EQ(s.sky[2 * i + 1].x, 970);
    EXPECT_FLOAT_EQ(s.sky[2 * i].y, ys[i]);
    EXPECT_FLOAT_EQ(s.sky[2 * i + 1].y, ys[i]);
    EXPECT_EQ(s.sky[2 * i].colour, colours[i]);
    EXPECT_EQ(s.sky[2 * i + 1].colour, colours[i]);
  }
  const std::array<std::uint16_t, 24> triangles{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4,
                                                4, 5, 6, 5, 7, 6, 6, 7, 8, 7, 9, 8};
  EXPECT_EQ(s.sky_indices, triangles);
}

TEST(BackgroundTest, SunSquaresAreCentredOnTheGrid) {
  BackgroundShapes s;
  background_shapes({3, 5, 963, 605}, 0, s);
  // (3 + 0.74 * 960) / 8 = 89.175 -> 89; (5 + 0.56 * 600) / 8 = 42.625 -> 43.
  const float cx = 712, cy = 344;
  const std::pair<float, Rgba> squares[] = {
      {56, {30, 26, 18, 30}}, {40, {60, 52, 35, 60}}, {24, {255, 228, 160, 255}}};
  for (std::size_t i = 0; i < SUN; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.rects[i].rect, (ScreenRect{cx - squares[i].first, cy - squares[i].first,
                                           cx + squares[i].first, cy + squares[i].first}));
    EXPECT_EQ(s.rects[i].colour, squares[i].second);
  }
}

TEST(BackgroundTest, CloudsDriftRightOnGridRowsAndWrap) {
  struct Case {
    float t;
    int cloud;
    float left;  // of the lower row
  };
  const float w = 960;
  const Case cases[] = {
      {0, 0, -48},                   // offset 0: just outside the left edge
      {0, 1, 263 - 88},              // offset 263
      {0, 4, 1052 - 96},             // offset 1052 < 960 + 96
      {10, 0, 50 - 48},              // 5 points per second
      {(w + 48) / 5, 0, -48},        // offset reaches w + L: back to x0 - L
      {(w + 48) / 5 - 1, 0, w - 5},  // one second earlier: near the right edge
      {-1, 0, w + 48 - 5 - 48},      // a negative time wraps to a non-negative offset
  };
  const float rows[] = {48, 96, 144, 48, 96};  // 8 * round((0.08 + 0.08 (i mod 3)) * 600 / 8)
  const float lengths[] = {48, 88, 72, 56, 96};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << " cloud " << c.cloud);
    BackgroundShapes s;
    background_shapes(WINDOW, c.t, s);
    const std::size_t i = static_cast<std::size_t>(c.cloud);
    const FilledRect& lower = s.rects[SUN + 2 * i];
    const FilledRect& upper = s.rects[SUN + 2 * i + 1];
    EXPECT_NEAR(lower.rect.x0, c.left, 1e-3);
    EXPECT_NEAR(lower.rect.x1 - lower.rect.x0, lengths[i], 1e-3);
    EXPECT_NEAR(upper.rect.x0, lower.rect.x0 + 8, 1e-3);
    EXPECT_NEAR(upper.rect.x1 - upper.rect.x0, lengths[i] - 24, 1e-3);
    EXPECT_EQ(upper.rect.y0, rows[i]);
    EXPECT_EQ(upper.rect.y1, rows[i] + 8);
    EXPECT_EQ(lower.rect.y0, rows[i] + 8);
    EXPECT_EQ(lower.rect.y1, rows[i] + 16);
    EXPECT_EQ(lower.colour, (Rgba{70, 70, 70, 70}));
  }
}

TEST(BackgroundTest, HillColumnsCoverTheWidthAndScroll) {
  const float speeds[] = {2, 5, 9};
  for (float t : {0.0f, 12.25f}) {
    SCOPED_TRACE(t);
    BackgroundShapes s;
    background_shapes(WINDOW, t, s);
    const auto layers = hill_columns(s);
    for (std::size_t l = 0; l < 3; ++l) {
      SCOPED_TRACE(l);
      ASSERT_EQ(layers[l].size(), 121u);  // ceiling(960 / 8) + 1
      const float scroll = speeds[l] * t;
      const float k0 = std::floor(scroll / 8);
      for (std::size_t k = 0; k < layers[l].size(); ++k) {
        const Column& c = layers[l][k];
        EXPECT_FLOAT_EQ(c.body.rect.x0, 8 * (k0 + float(k)) - scroll);
        EXPECT_EQ(c.body.rect.x1 - c.body.rect.x0, 8);
        EXPECT_EQ(c.body.rect.y1, 600);
        EXPECT_TRUE(on_grid(c.body.rect.y0)) << c.body.rect.y0;
        EXPECT_EQ(c.cap.rect.y0, c.body.rect.y0);
        EXPECT_EQ(c.cap.rect.y1, c.body.rect.y0 + 8);
      }
      // The first column starts at or left of the edge, the last reaches past the right.
      EXPECT_LE(layers[l].front().body.rect.x0, 0);
      EXPECT_GE(layers[l].back().body.rect.x1, 960);
    }
    EXPECT_EQ(s.rects.back().rect, WINDOW);
    EXPECT_EQ(s.rects.back().colour, (Rgba{0, 0, 0, 80}));
  }
}

TEST(BackgroundTest, TreesBelongToTheirColumnAndNeverToTheFarLayer) {
  // Tree columns by absolute index, at two times: the same indices carry trees.
  std::set<std::pair<std::size_t, long>> at_start, later;
  const float speeds[] = {2, 5, 9};
  const Rgba crowns[] = {{0, 0, 0, 0}, {39, 71, 56, 255}, {29, 53, 34, 255}};
  int trees = 0;
  for (float t : {0.0f, 64.0f}) {
    BackgroundShapes s;
    background_shapes(WINDOW, t, s);
    const auto layers = hill_columns(s);
    EXPECT_TRUE(
        std::none_of(layers[0].begin(), layers[0].end(), [](const Column& c) { return c.tree; }));
    for (std::size_t l = 1; l < 3; ++l) {
      const long k0 = static_cast<long>(std::floor(speeds[l] * t / 8));
      for (std::size_t k = 0; k < layers[l].size(); ++k) {
        const Column& c = layers[l][k];
        if (!c.tree) continue;
        ++trees;
        const float x = c.body.rect.x0, top = c.body.rect.y0;
        EXPECT_EQ(c.trunk.rect, (ScreenRect{x, top - 16, x + 8, top}));
        EXPECT_EQ(c.crown.rect, (ScreenRect{x - 8, top - 40, x + 16, top - 16}));
        EXPECT_EQ(c.crown.colour, crowns[l]);
        (t == 0 ? at_start : later).insert({l, k0 + static_cast<long>(k)});
      }
    }
  }
  EXPECT_GT(trees, 0);
  // Indices seen in both frames agree: layer 2 at t=64 starts at column 40, layer 3 at 72.
  for (const auto& [layer, index] : at_start) {
    const long first_later = layer == 1 ? 40 : 72;
    if (index >= first_later) {
      EXPECT_TRUE(later.count({layer, index})) << layer << " " << index;
    }
  }
  for (const auto& [layer, index] : later) {
    if (index <= 120) {
      EXPECT_TRUE(at_start.count({layer, index})) << layer << " " << index;
    }
  }
}

TEST(BackgroundTest, ZeroWidthStillDrawsOneColumnPerLayer) {
  BackgroundShapes s;
  background_shapes({100, 0, 100, 600}, 5, s);
  const auto layers = hill_columns(s);
  for (const auto& layer : layers) EXPECT_EQ(layer.size(), 1u);
}

TEST(BackgroundTest, PlainPainterAddsTheMeshAndEveryRectangle) {
  BackgroundShapes s;
  background_shapes(WINDOW, 2, s);
  test::ImGuiHarness harness;
  harness.frame([&] { paint_background_shapes(*ImGui::GetBackgroundDrawList(), s); });
  const ImDrawData& data = harness.draw_data();
  ASSERT_EQ(data.CmdListsCount, 1);
  // Ten sky vertices, then four per filled rectangle.
  EXPECT_EQ(data.CmdLists[0]->VtxBuffer.Size, static_cast<int>(10 + 4 * s.rects.size()));
  EXPECT_EQ(data.CmdLists[0]->IdxBuffer.Size, static_cast<int>(24 + 6 * s.rects.size()));
  // The cloud colour reaches the painter as white at alpha 70, straight alpha.
  const ImDrawVert& cloud = data.CmdLists[0]->VtxBuffer[static_cast<int>(10 + 4 * SUN)];
  EXPECT_EQ(cloud.col, IM_COL32(255, 255, 255, 70));
}

// The area the painter's triangles cover, in window areas.
double filled_window_areas(const ImDrawData& data, const ScreenRect& window) {
  double area = 0;
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        const ImVec2 a =
            list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + i)])].pos;
        const ImVec2 b =
            list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + i + 1)])].pos;
        const ImVec2 c =
            list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + i + 2)])].pos;
        area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
      }
    }
  }
  return area / (double(window.width()) * window.height());
}

TEST(BackgroundTest, PainterFillsLittleMoreThanTheWindowOnceWithoutTheVeil) {
  struct Case {
    ScreenRect window;
    float t;
  };
  for (const Case& c : {Case{WINDOW, 0}, Case{WINDOW, 37.31f}, Case{{0, 0, 1920, 1080}, 5021.77f},
                        Case{{0, 0, 760, 500}, 2}}) {
    SCOPED_TRACE(testing::Message()
                 << c.window.width() << " x " << c.window.height() << " at " << c.t);
    test::ImGuiHarness harness(c.window.width(), c.window.height());
    BackgroundShapes s;
    background_shapes(c.window, c.t, s);
    harness.frame([&] { paint_background_shapes(*ImGui::GetBackgroundDrawList(), s); });
    const double plain = filled_window_areas(harness.draw_data(), c.window);
    harness.frame([&] { paint_background(*ImGui::GetBackgroundDrawList(), c.window, c.t); });
    const double culled = filled_window_areas(harness.draw_data(), c.window);
    EXPECT_GT(plain, 2.5);
    // The sky, sun, clouds, caps, trees and the visible part of each hill: about once (the sky
    // and the bands are drawn wide, a little under the hills in front of them).
    EXPECT_LT(culled, 1.4) << "plain " << plain;
    // No shape spans the whole window any more: the veil went into the colours.
    for (const ImDrawVert& v : harness.draw_data().CmdLists[0]->VtxBuffer)
      EXPECT_NE(v.col, IM_COL32(0, 0, 0, 80));
  }
}

}  // namespace
}  // namespace zembril
