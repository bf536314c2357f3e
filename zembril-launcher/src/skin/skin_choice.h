// The two skin actions of the profile card: pick a PNG to become skin.png, or go back to the
// default skin. Both run on the UI thread in the frame of the click.
#pragma once

#include <memory>

#include "launcher/launcher_app.h"

namespace zembril {

// Native dialog, check, copy to home/skin.png, status, reload. A cancel changes nothing.
void choose_skin_file(LauncherApp& app, const std::shared_ptr<GuiContext>& gui);

// Removes home/skin.png (a failure is ignored), status, reload.
void reset_to_default_skin(LauncherApp& app, const std::shared_ptr<GuiContext>& gui);

}  // namespace zembril
