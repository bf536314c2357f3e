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
  for (std::size_t l = 0; l < HILL_LAYERS.size(); ++l) {
    const HillLayer& layer = HILL_LAYERS[l];
    out.hill_begin[l] = out.rects.size();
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
  out.hill_begin[3] = out.rects.size();
}

ImU32 painter_colour(Rgba c) {
  return premultiplied(c.r, c.g, c.b, c.a);
}

// The straight colour that, drawn with alpha alpha, gives what that colour gives under the veil.
// The over-operator composes: a veil of alpha a and straight colour V over a colour C is
// a·V + (1 − a)·C, and the same mix of a translucent shape's own colour, drawn over colours
// that are themselves mixed so, gives the veiled picture of that shape over them.
ImU32 under_veil(float r, float g, float b, std::uint8_t alpha) {
  const ImU32 veil = painter_colour(VEIL);
  const float a = float(VEIL.a) / 255.0f;
  auto mix = [&](float under, int shift) {
    const float over = float((veil >> shift) & 0xFFu);
    return ImU32(std::lround(a * over + (1 - a) * under)) << shift;
  };
  return mix(r, IM_COL32_R_SHIFT) | mix(g, IM_COL32_G_SHIFT) | mix(b, IM_COL32_B_SHIFT) |
         (ImU32{alpha} << IM_COL32_A_SHIFT);
}

ImU32 under_veil(Rgba c) {
  const ImU32 straight = painter_colour(c);
  auto channel = [&](int shift) { return float((straight >> shift) & 0xFFu); };
  return under_veil(channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT),
                    c.a);
}

void fill(ImDrawList& painter, float x0, float y0, float x1, float y1, ImU32 colour) {
  if (x1 > x0 && y1 > y0) painter.AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), colour);
}

// A hill column as the culled painter sees it: left edge and top (the cap's top).
struct ColumnTop {
  float x;
  float top;
};

// The columns of the three layers, reused from frame to frame (the UI thread is the only
// painter), and whether they tile the rectangle as the culling needs.
struct HillTops {
  std::array<std::vector<ColumnTop>, 3> layers;

  bool gather(const BackgroundShapes& shapes, const ScreenRect& r) {
    for (std::size_t l = 0; l < layers.size(); ++l) {
      auto& columns = layers[l];
      columns.clear();
      for (std::size_t i = shapes.hill_begin[l]; i < shapes.hill_begin[l + 1]; ++i) {
        const FilledRect& f = shapes.rects[i];
        if (f.colour == HILL_LAYERS[l].body) columns.push_back({f.rect.x0, f.rect.y0});
      }
      if (columns.empty() || !(columns.front().x <= r.x0) || !(columns.back().x + 8 >= r.x1))
        return false;
      for (std::size_t j = 0; j < columns.size(); ++j) {
        // A cap reaching past the bottom would show below the rectangle where a nearer cap
        // ends; such tiny rectangles are painted plainly.
        if (!(columns[j].top + 8 <= r.y1) || !std::isfinite(columns[j].top)) return false;
        if (j > 0 && !(columns[j].x > columns[j - 1].x && columns[j].x <= columns[j - 1].x + 8))
          return false;
      }
    }
    return true;
  }

  // From which height down layer l's columns hide everything over [xl, xr): the lowest top of
  // the columns that overlap it; infinity where they leave a gap.
  float hidden_below(std::size_t l, float xl, float xr) const {
    constexpr float NONE = std::numeric_limits<float>::infinity();
    const auto& columns = layers[l];
    const float guess = std::floor((xl - columns.front().x) / 8);
    std::size_t j = std::size_t(std::clamp(guess, 0.0f, float(columns.size() - 1)));
    while (j > 0 && columns[j].x > xl) --j;
    while (j + 1 < columns.size() && columns[j].x + 8 <= xl) ++j;
    if (columns[j].x > xl) return NONE;
    float lowest = -NONE, reach = columns[j].x;
    for (; j < columns.size() && columns[j].x < xr; ++j) {
      if (columns[j].x > reach) return NONE;
      lowest = std::max(lowest, columns[j].top);
      reach = columns[j].x + 8;
    }
    return reach >= xr ? lowest : NONE;
  }

  // From which height down the layers from `nearest` onwards hide everything over [xl, xr).
  float hidden_below_layers(std::size_t nearest, float xl, float xr) const {
    float bottom = std::numeric_limits<float>::infinity();
    for (std::size_t l = nearest; l < layers.size(); ++l)
      bottom = std::min(bottom, hidden_below(l, xl, xr));
    return bottom;
  }
};

// The sky between xl and xr from the top down to bottom, veiled: the stops' rows above bottom
// and a last row at bottom in the gradient's colour there.
void paint_sky_strip(ImDrawList& painter, const BackgroundShapes& shapes, float xl, float xr,
                     float bottom) {
  // Rows of the mesh: one per stop and the rectangle's bottom edge (vertices 0, 2, ..., 8).
  std::array<float, 5> ys{};
  for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = shapes.sky[2 * i].y;
  bottom = std::min(bottom, ys.back());
  if (!(bottom > ys.front()) || !(xr > xl)) return;

  std::array<ImU32, 6> colours{};
  std::array<float, 6> rows{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < ys.size() && ys[i] < bottom; ++i) {
    if (count > 0 && ys[i] <= rows[count - 1]) continue;  // an empty band
    rows[count] = ys[i];
    colours[count++] = under_veil(shapes.sky[2 * i].colour);
  }
  std::size_t band = 0;
  while (band + 2 < ys.size() && ys[band + 1] < bottom) ++band;
  const Rgba above = shapes.sky[2 * band].colour, below = shapes.sky[2 * band + 2].colour;
  const float span = ys[band + 1] - ys[band];
  const float f = span > 0 ? (bottom - ys[band]) / span : 0;
  auto lerp = [f](std::uint8_t a, std::uint8_t b) { return float(a) + (float(b) - float(a)) * f; };
  rows[count] = bottom;
  colours[count++] =
      under_veil(lerp(above.r, below.r), lerp(above.g, below.g), lerp(above.b, below.b), 255);

  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  painter.PrimReserve(static_cast<int>(6 * (count - 1)), static_cast<int>(2 * count));
  const auto base = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
  for (std::size_t i = 0; i < count; ++i) {
    painter.PrimWriteVtx(ImVec2(xl, rows[i]), uv, colours[i]);
    painter.PrimWriteVtx(ImVec2(xr, rows[i]), uv, colours[i]);
  }
  for (std::size_t i = 1; i < count; ++i) {
    const auto a = static_cast<ImDrawIdx>(base + 2 * i - 2);
    for (int corner : {0, 1, 2, 1, 3, 2}) painter.PrimWriteIdx(static_cast<ImDrawIdx>(a + corner));
  }
}

// Where a column's visible parts end: its cap, its body above the layer's band and below it.
struct ColumnParts {
  float top, cap_bottom, upper_bottom, lower_top, lower_bottom;
  bool operator==(const ColumnParts&) const = default;
};

// Layer l: the band of its body from the lowest cap down to where the nearer layers hide the
// window's whole width, then its columns in runs of equal parts, each run's trees after it (a
// crown reaches its neighbours only above their tops, so a run keeps the plain order's picture).
void paint_hill_layer(ImDrawList& painter, const BackgroundShapes& shapes, const HillTops& tops,
                      std::size_t l, const ScreenRect& r) {
  const HillLayer& layer = HILL_LAYERS[l];
  const ImU32 body = under_veil(layer.body), cap = under_veil(layer.top);
  const auto& columns = tops.layers[l];
  float band_top = -std::numeric_limits<float>::infinity();
  for (const ColumnTop& c : columns) band_top = std::max(band_top, c.top + 8);
  const float band_bottom = std::min(r.y1, tops.hidden_below_layers(l + 1, r.x0, r.x1));
  const float left = columns.front().x, right = columns.back().x + 8;
  fill(painter, left, band_top, right, band_bottom, body);

  auto parts_of = [&](const FilledRect& column) {
    const float hidden = tops.hidden_below_layers(l + 1, column.rect.x0, column.rect.x1);
    const float bottom = std::min(r.y1, hidden);
    const float top = column.rect.y0;
    ColumnParts p{top, std::min(top + 8, hidden), std::min(band_top, bottom), 0, 0};
    if (bottom > band_bottom) p = {p.top, p.cap_bottom, p.upper_bottom, band_bottom, bottom};
    return p;
  };
  auto paint_run = [&](const ColumnParts& p, float x0, float x1) {
    fill(painter, x0, p.top, x1, p.cap_bottom, cap);
    fill(painter, x0, p.top + 8, x1, p.upper_bottom, body);
    fill(painter, x0, p.lower_top, x1, p.lower_bottom, body);
  };

  const std::size_t end = shapes.hill_begin[l + 1];
  std::size_t i = shapes.hill_begin[l];
  while (i < end) {
    // A run: columns (body, cap, and trunk and crown where a tree stands) of equal parts.
    const std::size_t run_begin = i;
    const ColumnParts parts = parts_of(shapes.rects[i]);
    const float run_left = shapes.rects[i].rect.x0;
    float run_right = shapes.rects[i].rect.x1;
    i += 2;
    while (i < end) {
      if (shapes.rects[i].colour != layer.body) {
        i += 2;  // the trunk and crown of the column before
        continue;
      }
      if (!(parts_of(shapes.rects[i]) == parts)) break;
      run_right = shapes.rects[i].rect.x1;
      i += 2;
    }
    paint_run(parts, run_left, run_right);
    for (std::size_t j = run_begin; j < i; ++j) {
      const FilledRect& f = shapes.rects[j];
      if (f.colour == TRUNK) {
        fill(painter, f.rect.x0, f.rect.y0, f.rect.x1, f.rect.y1, under_veil(f.colour));
        const FilledRect& crown = shapes.rects[++j];
        fill(painter, crown.rect.x0, crown.rect.y0, crown.rect.x1, crown.rect.y1,
             under_veil(crown.colour));
      }
    }
  }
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

void paint_background_shapes(ImDrawList& painter, const BackgroundShapes& shapes) {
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

void paint_background(ImDrawList& painter, const ScreenRect& rect, float t) {
  // Reused buffers: the UI thread is the only painter, and a frame then allocates nothing.
  static BackgroundShapes shapes;
  static HillTops tops;
  background_shapes(rect, t, shapes);
  if (!(rect.width() > 0 && rect.height() > 0) || !tops.gather(shapes, rect)) {
    paint_background_shapes(painter, shapes);
    return;
  }

  // The software renderers fill whole tiles much faster than thin shapes, so what is seen is
  // drawn in wide shapes where it can: the sky in one piece down to where the far layer hides
  // it everywhere, each layer's body in one band across the window, and only what lies above or
  // below that band column by column, neighbours of equal height together.
  paint_sky_strip(painter, shapes, rect.x0, rect.x1, tops.hidden_below_layers(0, rect.x0, rect.x1));
  // Sun and clouds lie over the sky only.
  for (std::size_t i = 0; i < shapes.hill_begin[0]; ++i) {
    const FilledRect& f = shapes.rects[i];
    fill(painter, f.rect.x0, f.rect.y0, f.rect.x1, f.rect.y1, under_veil(f.colour));
  }
  for (std::size_t l = 0; l < HILL_LAYERS.size(); ++l)
    paint_hill_layer(painter, shapes, tops, l, rect);
}

}  // namespace zembril
