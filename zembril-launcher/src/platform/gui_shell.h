// The native window shell: one GLFW window with an OpenGL 3 renderer for Dear ImGui, and the
// frame loop that draws only when a frame was asked for.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui_context.h"

struct ImFontAtlas;

namespace zembril {

struct WindowOptions {
  std::string title;
  int width = 0, height = 0;          // inner size in points
  int min_width = 0, min_height = 0;  // smallest inner size
  // Adds the fonts to the atlas the ImGui context will use. The shell calls it, and rasterises
  // the atlas, on a worker thread while the window system starts, so that cost is hidden.
  std::function<void(ImFontAtlas&)> add_fonts;
  // Called after each frame: adds the glyphs that frame's texts lacked and builds the atlas
  // again, true when it did. The shell then uploads the atlas anew and draws another frame.
  std::function<bool(ImFontAtlas&)> refresh_fonts;
};

// What the shell runs: update is called once per drawn frame, between ImGui's NewFrame and Render.
class ShellApp {
 public:
  virtual ~ShellApp() = default;
  virtual void update(const std::shared_ptr<GuiContext>& gui) = 0;
};

// Called once, with the ImGui context current, before the first frame (fonts may be added).
using CreateApp = std::function<std::unique_ptr<ShellApp>(const std::shared_ptr<GuiContext>&)>;

// Opens the window and runs until it is closed. Fails only when the window or its renderer
// cannot be set up. An exception escaping a frame ends the process (status 101).
std::expected<void, std::string> run_gui_shell(const WindowOptions& options,
                                               const CreateApp& create_app);

}  // namespace zembril
