// The main screen: background, profile card, header, news card, settings card, play button.
#pragma once

#include <memory>

#include "launcher/launcher_app.h"

namespace zembril {

// Drawn inside the frameless central panel that covers the whole window.
void main_screen_ui(LauncherApp& app, const std::shared_ptr<GuiContext>& gui, bool game_running);

}  // namespace zembril
