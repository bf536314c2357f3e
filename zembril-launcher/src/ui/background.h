// The animated pixel-art landscape behind the cards: sky, sun, clouds, hills with trees, veil.
// The geometry is a pure function of the rectangle and the time; the painter hands it to ImGui.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/layout.h"

struct ImDrawList;

namespace zembril {

// Premultiplied RGBA, as the landscape's colours are given.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

struct SkyVertex {
  float x = 0, y = 0;
  Rgba colour;
};

struct FilledRect {
  ScreenRect rect;
  Rgba colour;
};

struct BackgroundShapes {
  std::array<SkyVertex, 10> sky{};
  std::array<std::uint16_t, 24> sky_indices{};  // eight triangles
  // In painting order: 3 sun squares, 10 cloud rows, per layer column and cap (and trunk and
  // crown where a tree stands), then the veil.
  std::vector<FilledRect> rects;
  // Hill layer l's shapes are rects[hill_begin[l]] up to rects[hill_begin[l + 1]]; the veil is
  // at hill_begin[3].
  std::array<std::size_t, 4> hill_begin{};
};

// Fills `out` (its rect list is cleared, its capacity kept, so a reused value allocates nothing).
void background_shapes(const ScreenRect& rect, float t, BackgroundShapes& out);

// Paints the landscape of that rectangle at time t (seconds) on the painter. Only what can be
// seen is filled: the sky and each hill column end where a nearer opaque hill covers them, and
// the veil is folded into the colours beneath it instead of being filled over them.
void paint_background(ImDrawList& painter, const ScreenRect& rect, float t);

// Paints the shapes as they are, one after the other, the veil included: the same picture at
// about twice the filled area. It draws the shapes the culled painter cannot reason about.
void paint_background_shapes(ImDrawList& painter, const BackgroundShapes& shapes);

}  // namespace zembril
