// The frame the three cards share, the header title and the caption of a card's section.
#pragma once

#include <imgui.h>

#include <string_view>

#include "ui/layout.h"

namespace zembril {

inline constexpr float CARD_RADIUS = 14;
inline constexpr float CARD_PADDING = 16;
// Contents may spill this far past the child area before they are clipped.
inline constexpr float CARD_CLIP_MARGIN = 2;

// Paints the card on the current window's painter and opens its child area (the card shrunk
// by 16, clipped 2 beyond). Pair with end_card.
void begin_card(const char* id, const ScreenRect& rect);
void end_card();

// The card, with the contents drawn in its child area.
template <typename Contents>
void card(const char* id, const ScreenRect& rect, Contents&& contents) {
  begin_card(id, rect);
  contents();
  end_card();
}

// "Zembril" with its shadow, and "version 1.0.1" beside it; painted, not a widget.
void paint_header_title(ImDrawList& painter, const ScreenRect& header);

// A caption in the accent colour, bold, size 14.
void section_heading(std::string_view text);

}  // namespace zembril
