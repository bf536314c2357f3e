// The main screen, drawn every frame in ten steps: background, profile card, header, news,
// settings card and the play button, all placed from the panel's rectangle; then the texts
// it showed are handed to the fonts.
#include "ui/main_screen.h"

#include <imgui.h>

#include "ui/background.h"
#include "ui/card.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/news_card.h"
#include "ui/play_button.h"
#include "ui/player_name.h"
#include "ui/profile_card.h"
#include "ui/settings_card.h"
#include "ui/tab_order.h"

namespace zembril {

void main_screen_ui(const MainScreenView& view, PlayerActions& actions) {
  // 1. Time and the panel's rectangle (the whole window area).
  const ImVec2 origin = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  const ScreenRect panel{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
  ImDrawList& painter = *ImGui::GetWindowDrawList();

  // 2. The background lies under everything else.
  paint_background(painter, panel, view.seconds);
  // 3, 4.
  const MainScreenLayout layout = main_screen_layout(panel);
  const bool name_valid = player_name_valid(view.name_input);
  TabOrder& tab_order = view.buffers.tab_order;
  begin_tab_order(tab_order);

  // 5. Profile card.
  card("profile_card", layout.profile_card, [&] { profile_card_ui(view, actions, name_valid); });
  // 6. Header.
  paint_header_title(painter, layout.header);
  // 7, 8. News: the section was brought up to date before the frame was drawn.
  card("news_card", layout.news_card,
       [&] { news_card_ui(view.news, view.news_revision, view.news_layout); });
  // 9. Settings card.
  card("settings_card", layout.settings_card, [&] { settings_card_ui(view, actions); });

  // 10. Play button.
  const PlayButtonState state =
      play_button_state(view.game_running, view.install_in_progress, name_valid);
  const bool play = play_button_ui(layout.play_button, state);
  tab_stop(tab_order);
  end_tab_order(tab_order);
  if (play) actions.play();

  // Last, so that texts changed in this frame count: glyphs they lack are added before the next.
  // The news section's texts are noted when the section is laid out.
  note_shown_text(view.name_input);
  note_shown_text(view.status);
}

}  // namespace zembril
