// The main screen: background, profile card, header, news card, settings card, play button.
#pragma once

#include "ui/main_screen_view.h"

namespace zembril {

// Drawn inside the frameless central panel that covers the whole window.
void main_screen_ui(const MainScreenView& view, PlayerActions& actions);

}  // namespace zembril
