// The landscape's geometry and its painter. Everything is 32-bit float, as the picture is
// specified; conversions to integers saturate.
#include "ui/background.h"

#include <imgui.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "ui/colour.h"

namespace zembril {
namespace {

struct SkyStop {
  float position;
  Rgba colour;
};

constexpr std::array<SkyStop, 4> SKY_STOPS{{{0.0f, {22, 30, 64, 255}},
                                            {0.35f, {72, 70, 128, 255}},
                                            {0.6f, {196, 118, 112, 255}},
                                            {0.8f, {240, 170, 100, 255}}}};

struct HillLayer {
  Rgba body;
  Rgba top;
  float base;
  float amplitude;
  float speed;
  float phase;
  bool trees;
};

constexpr std::array<HillLayer, 3> HILL_LAYERS{{
    {{70, 78, 120, 255}, {86, 94, 138, 255}, 0.60f, 12, 2, 1.3f, false},
    {{46, 84, 66, 255}, {64, 108, 78, 255}, 0.72f, 8, 5, 4.1f, true},
    {{34, 62, 40, 255}, {70, 118, 60, 255}, 0.86f, 5, 9, 7.7f, true},
}};

constexpr Rgba SUN_OUTER{30, 26, 18, 30};
constexpr Rgba SUN_MIDDLE{60, 52, 35, 60};
constexpr Rgba SUN_CORE{255, 228, 160, 255};
constexpr Rgba CLOUD{70, 70, 70, 70};
constexpr Rgba TRUNK{52, 38, 30, 255};
constexpr Rgba VEIL{0, 0, 0, 80};

// Float to signed 32-bit, saturating: NaN gives 0.
std::int32_t saturate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::uint8_t crown_channel(std::uint8_t body) {
  return static_cast<std::uint8_t>(std::clamp(float(body) * 0.85f + 0.5f, 0.0f, 255.0f));
}

bool column_has_tree(std::int32_t k, float phase) {
  std::uint32_t v = static_cast<std::uint32_t>(k) * 0x9E3779B9u;
  v ^= std::bit_cast<std::uint32_t>(phase);
  v ^= v >> 15;
  v *= 0x85EBCA6Bu;
  v ^= v >> 13;
  return v % 11u == 0;
}

void add(BackgroundShapes& out, float x0, float y0, float x1, float y1, Rgba colour) {
  out.rects.push_back({{x0, y0, x1, y1}, colour});
}

void add_sky(const ScreenRect& r, BackgroundShapes& out) {
  const float h = r.height();
  for (std::size_t i = 0; i < SKY_STOPS.size(); ++i) {
    const float y = r.y0 + SKY_STOPS[i].position * h;
    out.sky[2 * i] = {r.x0, y, SKY_STOPS[i].colour};
    out.sky[2 * i + 1] = {r.x1, y, SKY_STOPS[i].colour};
  }
  out.sky[8] = {r.x0, r.y1, SKY_STOPS.back().colour};
  out.sky[9] = {r.x1, r.y1, SKY_STOPS.back().colour};
  for (std::uint16_t i = 1; i <= 4; ++i) {
    const std::size_t at = (i - 1u) * 6u;
    const auto a = static_cast<std::uint16_t>(2 * i - 2), b = static_cast<std::uint16_t>(2 * i - 1),
               c = static_cast<std::uint16_t>(2 * i), d = static_cast<std::uint16_t>(2 * i + 1);
    out.sky_indices[at + 0] = a;
    out.sky_indices[at + 1] = b;
    out.sky_indices[at + 2] = c;
    out.sky_indices[at + 3] = b;
    out.sky_indices[at + 4] = d;
    out.sky_indices[at + 5] = c;
  }
}

void add_sun(const ScreenRect& r, BackgroundShapes& out) {
  const float cx = 8 * std::round((r.x0 + 0.74f * r.width()) / 8);
  const float cy = 8 * std::round((r.y0 + 0.56f * r.height()) / 8);
  for (auto [half, colour] :
       {std::pair{56.0f, SUN_OUTER}, std::pair{40.0f, SUN_MIDDLE}, std::pair{24.0f, SUN_CORE}}) {
    add(out, cx - half, cy - half, cx + half, cy + half, colour);
  }
}

void add_clouds(const ScreenRect& r, float t, BackgroundShapes& out) {
  const float w = r.width(), h = r.height();
  for (int i = 0; i < 5; ++i) {
    const float length = float(48 + (40 * i) % 56);
    const float span = w + length;
    float offset = std::fmod(float(i + 5) * t + float(263 * i), span);
    if (offset < 0) offset += std::fabs(span);
    const float x = r.x0 + offset - length;
    const float row = std::round((r.y0 + (0.08f + 0.08f * float(i % 3)) * h) / 8);
    add(out, x, 8 * row + 8, x + length, 8 * row + 16, CLOUD);
    add(out, x + 8, 8 * row, x + 8 + (length - 24), 8 * row + 8, CLOUD);
  }
}

void add_hills(const ScreenRect& r, float t, BackgroundShapes& out) {
  const float h = r.height();
  const std::int64_t columns = std::int64_t{saturate(std::ceil(r.width() / 8))} + 1;
  for (const HillLayer& layer : HILL_LAYERS) {
    const float scroll = layer.speed * t;
    const std::int64_t first = saturate(std::floor(scroll / 8));
    const float ground = r.y0 + layer.base * h;
    const Rgba crown{crown_channel(layer.body.r), crown_channel(layer.body.g),
                     crown_channel(layer.body.b), 255};
    const std::int64_t last =
        std::min<std::int64_t>(first + columns - 1, std::numeric_limits<std::int32_t>::max());
    for (std::int64_t index = first; index <= last; ++index) {
      const auto k = static_cast<std::int32_t>(index);
      const float kf = static_cast<float>(k);
      const float x = 8 * kf + r.x0 - scroll;
      const float wave = 0.45f * std::sin(0.031f * kf + 2.3f * layer.phase) +
                         0.55f * std::sin(0.09f * kf + layer.phase) + 1;
      const float blocks = std::round(wave * layer.amplitude * 0.5f);
      const float top = r.y0 + 8 * std::round((ground - 8 * blocks - r.y0) / 8);
      add(out, x, top, x + 8, r.y1, layer.body);
      add(out, x, top, x + 8, top + 8, layer.top);
      if (layer.trees && column_has_tree(k, layer.phase)) {
        add(out, x, top - 16, x + 8, top, TRUNK);
        add(out, x - 8, top - 40, x + 16, top - 16, crown);
      }
    }
  }
}

ImU32 painter_colour(Rgba c) {
  return premultiplied(c.r, c.g, c.b, c.a);
}

}  // namespace

void background_shapes(const ScreenRect& rect, float t, BackgroundShapes& out) {
  out.rects.clear();
  add_sky(rect, out);
  add_sun(rect, out);
  add_clouds(rect, t, out);
  add_hills(rect, t, out);
  add(out, rect.x0, rect.y0, rect.x1, rect.y1, VEIL);
}

void paint_background(ImDrawList& painter, const ScreenRect& rect, float t) {
  // One reused buffer: the UI thread is the only painter, and a frame then allocates nothing.
  static BackgroundShapes shapes;
  background_shapes(rect, t, shapes);

  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  painter.PrimReserve(static_cast<int>(shapes.sky_indices.size()),
                      static_cast<int>(shapes.sky.size()));
  const auto base = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
  for (const SkyVertex& v : shapes.sky) {
    painter.PrimWriteVtx(ImVec2(v.x, v.y), uv, painter_colour(v.colour));
  }
  for (std::uint16_t i : shapes.sky_indices) painter.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));

  for (const FilledRect& f : shapes.rects) {
    painter.AddRectFilled(ImVec2(f.rect.x0, f.rect.y0), ImVec2(f.rect.x1, f.rect.y1),
                          painter_colour(f.colour));
  }
}

}  // namespace zembril
