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
};

// Fills `out` (its rect list is cleared, its capacity kept, so a reused value allocates nothing).
void background_shapes(const ScreenRect& rect, float t, BackgroundShapes& out);

// Paints the landscape of that rectangle at time t (seconds) on the painter.
void paint_background(ImDrawList& painter, const ScreenRect& rect, float t);

}  // namespace zembril
