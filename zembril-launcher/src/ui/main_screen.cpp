// The main screen, drawn every frame in ten steps: background, profile card, header, news,
// settings card and the play button, all placed from the panel's rectangle; then the texts
// it showed are handed to the fonts.
#include "ui/main_screen.h"

#include <imgui.h>

#include <chrono>
#include <variant>

#include "game/play.h"
#include "ui/background.h"
#include "ui/card.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/news_cache.h"
#include "ui/news_card.h"
#include "ui/play_button.h"
#include "ui/player_name.h"
#include "ui/profile_card.h"
#include "ui/settings_card.h"

namespace zembril {
namespace {

float seconds_since(std::chrono::steady_clock::time_point started) {
  const auto elapsed = std::chrono::steady_clock::now() - started;
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
  return static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
}

// The texts that come from outside the launcher (the name typed, messages with the system's
// texts and paths, the changelog) may hold any character. The launcher's own texts and the
// version names (digits and dots) are in the first atlas.
void note_shown_texts(const LauncherApp& app) {
  note_shown_text(app.name_input);
  note_shown_text(app.status);
  note_shown_text(app.news.section.title);
  for (const NewsEntry& entry : app.news.section.entries) {
    if (const auto* heading = std::get_if<Heading>(&entry)) {
      note_shown_text(heading->title);
      note_shown_text(heading->subtitle);
    } else if (const auto* item = std::get_if<Item>(&entry)) {
      note_shown_text(item->label);
      note_shown_text(item->text);
    } else {
      note_shown_text(std::get<Paragraph>(entry).text);
    }
  }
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
  if (play_button_ui(layout.play_button, state)) app.play(gui);

  // Last, so that texts changed in this frame count: glyphs they lack are added before the next.
  note_shown_texts(app);
}

}  // namespace zembril
