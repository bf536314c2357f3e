// The main screen, drawn every frame in ten steps: background, profile card, header, news,
// settings card and the play button, all placed from the panel's rectangle.
#include "ui/main_screen.h"

#include <imgui.h>

#include <chrono>

#include "game/play.h"
#include "ui/background.h"
#include "ui/card.h"
#include "ui/layout.h"
#include "ui/news_cache.h"
#include "ui/news_card.h"
#include "ui/play_button.h"
#include "ui/player_name.h"
#include "ui/profile_card.h"
#include "ui/settings_card.h"
#include "ui/tab_order.h"

namespace zembril {
namespace {

float seconds_since(std::chrono::steady_clock::time_point started) {
  const auto elapsed = std::chrono::steady_clock::now() - started;
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
  return static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
}

}  // namespace

void main_screen_ui(LauncherApp& app, const std::shared_ptr<GuiContext>& gui, bool game_running) {
  // 1. Time and the panel's rectangle (the whole window area).
  const float t = seconds_since(app.started);
  const ImVec2 origin = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  const ScreenRect panel{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
  ImDrawList& painter = *ImGui::GetWindowDrawList();

  // 2. The background lies under everything else.
  paint_background(painter, panel, t);
  // 3, 4.
  const MainScreenLayout layout = main_screen_layout(panel);
  const bool name_valid = player_name_valid(app.name_input);
  TabOrder& tab_order = app.screen_buffers.tab_order;
  begin_tab_order(tab_order);

  // 5. Profile card.
  card("profile_card", layout.profile_card, [&] { profile_card_ui(app, gui, name_valid); });
  // 6. Header.
  paint_header_title(painter, layout.header);
  // 7, 8. News.
  refresh_news_cache(app);
  card("news_card", layout.news_card, [&] { news_card_ui(app); });
  // 9. Settings card.
  card("settings_card", layout.settings_card, [&] { settings_card_ui(app); });

  // 10. Play button.
  const PlayButtonState state =
      play_button_state(game_running, install_in_progress(app.install_slot), name_valid);
  const bool play = play_button_ui(layout.play_button, state);
  tab_stop(tab_order);
  end_tab_order(tab_order);
  if (play) app.play(gui);
}

}  // namespace zembril
