// The play button in the bottom right corner: its text, whether a click acts, and the widget.
#pragma once

#include <string_view>

#include "ui/layout.h"

namespace zembril {

struct PlayButtonState {
  std::string_view text;  // "En jeu…", "Téléchargement…" or "JOUER"
  bool clickable = false;
};

// The text never depends on the name; only whether the click acts does.
PlayButtonState play_button_state(bool game_running, bool install_in_progress, bool name_valid);

// Draws the button on exactly the rectangle, always as an enabled button. True when it was
// clicked while clickable.
bool play_button_ui(const ScreenRect& rect, const PlayButtonState& state);

}  // namespace zembril
