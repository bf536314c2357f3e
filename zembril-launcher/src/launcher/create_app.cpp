// Making the application object with the launcher's look, for the GUI shell.
#include "launcher/create_app.h"

#include <imgui.h>

#include <utility>

#include "ui/fonts.h"
#include "ui/input_config.h"
#include "ui/theme.h"

namespace zembril {

namespace {

// Adapts LauncherApp to the interface the GUI shell drives. create_app changes the current ImGui
// context's style and input settings in place, so that context must exist first; it then loads the
// fonts and builds the wrapper, whose update passes each frame straight to the application.
class LauncherShellApp : public ShellApp {
 public:
  LauncherShellApp(const std::shared_ptr<GuiContext>& gui, LauncherConfig config)
      : app_(gui, std::move(config)) {}
  void update(const std::shared_ptr<GuiContext>& gui) override { app_.update(gui); }

 private:
  LauncherApp app_;
};

}  // namespace

std::unique_ptr<ShellApp> create_app(const std::shared_ptr<GuiContext>& gui,
                                     LauncherConfig config) {
  apply_launcher_theme(ImGui::GetStyle());
  configure_launcher_input(ImGui::GetIO());
  load_launcher_fonts();
  return std::make_unique<LauncherShellApp>(gui, std::move(config));
}

WindowOptions launcher_window_options() {
  return WindowOptions{"Zembril", 960, 600, 760, 500, add_launcher_fonts, refresh_launcher_fonts};
}

}  // namespace zembril
