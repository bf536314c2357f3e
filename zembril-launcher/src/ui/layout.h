// The fixed layout of the main screen: five rectangles computed from the panel's rectangle.
#pragma once

namespace zembril {

// Screen points, x rightwards, y downwards.
struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  ScreenRect shrunk(float by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
  ScreenRect grown(float by) const { return shrunk(-by); }
  bool operator==(const ScreenRect&) const = default;
};

struct MainScreenLayout {
  ScreenRect profile_card;
  ScreenRect header;
  ScreenRect news_card;
  ScreenRect settings_card;
  ScreenRect play_button;
};

// 20 points at the window's edges, 16 between columns and between the rows of cards, 8 under
// the header.
MainScreenLayout main_screen_layout(const ScreenRect& panel);

}  // namespace zembril
