// A headless ImGui context for tests: the launcher's fonts and theme, a display size, frames
// run on demand with simulated pointer, keys and text, and the draw lists of the last frame.
// No renderer is needed: the atlas is built on the CPU and never uploaded.
#pragma once

#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zembril::test {

// Inside a frame: a frameless, unpadded window over the whole display, as the launcher's central
// panel, with the drawing in it.
void in_central_panel(const std::function<void()>& draw);

// The text as the glyph runs hold it: blanks draw nothing.
std::string without_blanks(std::string_view text);

class ImGuiHarness {
 public:
  explicit ImGuiHarness(float width = 960, float height = 600);
  ~ImGuiHarness();
  ImGuiHarness(const ImGuiHarness&) = delete;
  ImGuiHarness& operator=(const ImGuiHarness&) = delete;

  void set_display_size(float width, float height);
  ImGuiIO& io();

  // One frame: NewFrame, draw, Render. The input set before it is what this frame sees. First
  // the shared atlas takes in the characters that earlier frames showed, as the shell does
  // between frames.
  void frame(const std::function<void()>& draw);
  void frames(int count, const std::function<void()>& draw);

  // Input for the next frame.
  void mouse_move(ImVec2 position);
  void mouse_down(int button = 0);
  void mouse_up(int button = 0);
  // Keys are ImGuiKey_ values (the key map is the identity).
  void key_down(ImGuiKey key);
  void key_up(ImGuiKey key);
  void type_text(std::string_view utf8);
  // Two frames: the key pressed (with Shift held when asked), then released.
  void press(ImGuiKey key, const std::function<void()>& draw, bool shift = false);

  // Three frames: pointer moved there, primary button pressed, released (the click lands on
  // the release). Returns after the release frame.
  void click(ImVec2 position, const std::function<void()>& draw);

  // What the last frame drew.
  const ImDrawData& draw_data() const;
  // The glyphs of the last frame as runs of text on one line each, in drawing order. Blanks
  // draw nothing, so runs hold no white space.
  std::vector<std::string> text_runs() const;
  // Whether some run holds the text (white space in the text is ignored).
  bool drew_text(std::string_view text) const;
  // Where the glyphs of the text begin (top left of the line), for each run that holds it, in
  // drawing order: a place to click at.
  std::vector<ImVec2> text_positions(std::string_view text) const;
  // The rectangle that the glyphs of the text cover, for each run that holds it, in drawing
  // order.
  struct TextBox {
    ImVec2 min, max;
  };
  std::vector<TextBox> text_boxes(std::string_view text) const;
  ImGuiMouseCursor mouse_cursor() const;
  // Every glyph quad of the last frame with the clip rectangle it was drawn under.
  struct GlyphBox {
    ImVec2 min, max;
    ImVec4 clip;  // x0, y0, x1, y1
  };
  std::vector<GlyphBox> glyph_boxes() const;

  ImGuiContext* context() const { return context_; }

 private:
  struct Run {
    std::string text;
    std::vector<ImVec2> starts;  // the pen position of each byte's glyph
    std::vector<TextBox> quads;  // each byte's glyph quad
  };
  std::vector<Run> runs() const;
  void make_current() const;
  ImGuiContext* context_ = nullptr;
};

}  // namespace zembril::test
