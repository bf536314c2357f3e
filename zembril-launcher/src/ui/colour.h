// The launcher's colours and the one conversion from premultiplied RGBA to the painter's
// straight alpha (ImGui blends src * a + dst * (1 - a) with straight colour channels).
#pragma once

#include <imgui.h>

#include <cstdint>

namespace zembril {

// A colour channel of a premultiplied colour, brought back to straight alpha (rounded,
// clamped to 255). Fully transparent colours carry no colour.
constexpr std::uint8_t unpremultiply_channel(std::uint8_t channel, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  const unsigned value = (unsigned{channel} * 255u + alpha / 2u) / alpha;
  return static_cast<std::uint8_t>(value > 255u ? 255u : value);
}

// Premultiplied RGBA, such as white at alpha 26 written (26,26,26,26), as the painter's colour.
constexpr ImU32 premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return IM_COL32(unpremultiply_channel(r, a), unpremultiply_channel(g, a),
                  unpremultiply_channel(b, a), a);
}

// An opaque RGB colour.
constexpr ImU32 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return IM_COL32(r, g, b, 255);
}

// Gold of titles, headings, bullets, links and the play button.
inline constexpr ImU32 ACCENT = rgb(232, 182, 74);
// Fill of the window and of the panels.
inline constexpr ImU32 PANEL_FILL = rgb(28, 30, 36);

}  // namespace zembril
