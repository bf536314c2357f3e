// The main screen's rectangles, from the panel's rectangle alone (no measuring pass).
#include "ui/layout.h"

namespace zembril {

MainScreenLayout main_screen_layout(const ScreenRect& r) {
  return {
      .profile_card = {r.x0 + 20, r.y0 + 20, r.x0 + 310, r.y1 - 20},
      .header = {r.x0 + 326, r.y0 + 20, r.x1 - 20, r.y0 + 72},
      .news_card = {r.x0 + 326, r.y0 + 80, r.x1 - 20, r.y1 - 154},
      .settings_card = {r.x0 + 326, r.y1 - 138, r.x1 - 266, r.y1 - 20},
      .play_button = {r.x1 - 250, r.y1 - 138, r.x1 - 20, r.y1 - 20},
  };
}

}  // namespace zembril
