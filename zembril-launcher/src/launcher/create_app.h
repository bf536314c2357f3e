// The application-creation callback the GUI shell calls once, when the window is first shown.
#pragma once

#include <memory>

#include "launcher/launcher_app.h"
#include "platform/gui_shell.h"

namespace zembril {

// Sets the launcher's look and fonts on the current ImGui context and makes the LauncherApp.
std::unique_ptr<ShellApp> create_app(const std::shared_ptr<GuiContext>& gui, LauncherConfig config);

// The window the launcher opens: "Zembril", 960 x 600, at least 760 x 500.
WindowOptions launcher_window_options();

}  // namespace zembril
