// The profile card: the turning skin figure, the player-name field and the skin row.
#pragma once

#include "ui/main_screen_view.h"

namespace zembril {

// Drawn in the card's child area (the current ImGui window). name_valid: the trimmed name
// field passes the player-name rule.
void profile_card_ui(const MainScreenView& view, PlayerActions& actions, bool name_valid);

// "Choisir un skin…" and, while skin.png is the skin, "Par défaut", on one row.
void skin_buttons_ui(const MainScreenView& view, PlayerActions& actions);

// Height of the preview area above the name field.
float skin_preview_height(float available_height, bool name_valid);

}  // namespace zembril
