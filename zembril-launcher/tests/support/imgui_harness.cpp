// The headless ImGui context for tests; all harnesses share one font atlas, built once.
#include "support/imgui_harness.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "ui/fonts.h"
#include "ui/input_config.h"
#include "ui/theme.h"

namespace zembril::test {
namespace {

// Runs ImGui without a window and reads text back out of the draw lists. One font atlas, built on
// first use, serves all harnesses, together with an index from each visible glyph's texture
// rectangle to its codepoint. A frame first lets the atlas take in new characters, then runs
// NewFrame, the drawing and Render. The text queries walk the last frame's vertices and look up
// the texture corners of each quad in that index, so a frame must have been rendered before them.
struct GlyphKey {
  float u0, v0, u1, v1;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& key) const {
    std::uint32_t bits[4];
    // Hashing the bit patterns works because vertices carry the very floats that the atlas stores
    // for the glyph.
    std::memcpy(bits, &key, sizeof bits);
    std::size_t hash = 0;
    for (std::uint32_t b : bits) hash = hash * 1000003u ^ b;
    return hash;
  }
};

struct GlyphInfo {
  unsigned codepoint;
  float x0, y0;  // the glyph's offset from the pen position
};

struct SharedAtlas {
  ImFontAtlas atlas;
  std::unordered_map<GlyphKey, GlyphInfo, GlyphKeyHash> glyphs;
};

// After each build: a texture name, as a renderer would give, and the glyphs by their place.
void index_glyphs(SharedAtlas& s) {
  s.atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
  s.glyphs.clear();
  for (ImFont* font : s.atlas.Fonts) {
    for (const ImFontGlyph& g : font->Glyphs) {
      if (!g.Visible) continue;
      // When two glyphs share one rectangle, emplace keeps the first.
      s.glyphs.emplace(GlyphKey{g.U0, g.V0, g.U1, g.V1}, GlyphInfo{g.Codepoint, g.X0, g.Y0});
    }
  }
}

SharedAtlas& shared_atlas() {
  // Built once and never deleted, so the atlas outlives every harness that points to it.
  static SharedAtlas* shared = [] {
    auto* s = new SharedAtlas;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // load_launcher_fonts takes no atlas, so a temporary context around this one is made current
    // for it. A context that was handed its atlas does not own it, so destroying the loader leaves
    // the fonts in place.
    ImGuiContext* loader = ImGui::CreateContext(&s->atlas);
    ImGui::SetCurrentContext(loader);
    load_launcher_fonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // This call builds the atlas. Glyph texture coordinates are settled only then, so indexing has
    // to follow it.
    s->atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::DestroyContext(loader);
    ImGui::SetCurrentContext(previous);
    index_glyphs(*s);
    return s;
  }();
  return *shared;
}

// Encodes codepoints up to U+FFFF in one to three bytes: U+00E9 becomes C3 A9, and U+20AC becomes
// E2 82 AC.
void append_utf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void in_central_panel(const std::function<void()>& draw) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("central_panel", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings);
  // Begin has already read both values for this window. Popping them here gives child windows and
  // popups inside draw the theme's own padding and border again.
  ImGui::PopStyleVar(2);
  draw();
  ImGui::End();
}

ImGuiHarness::ImGuiHarness(float width, float height) {
  SharedAtlas& shared = shared_atlas();
  context_ = ImGui::CreateContext(&shared.atlas);
  make_current();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DeltaTime = 1.0f / 60.0f;
  io.DisplaySize = ImVec2(width, height);
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
  // ImGui's value for "no mouse", so nothing is hovered until a test moves the pointer.
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  apply_launcher_theme(ImGui::GetStyle());
  configure_launcher_input(io);
}

ImGuiHarness::~ImGuiHarness() {
  // Another harness may have become current since; its context then stays current.
  if (ImGui::GetCurrentContext() == context_) ImGui::SetCurrentContext(nullptr);
  ImGui::DestroyContext(context_);
}

void ImGuiHarness::make_current() const {
  ImGui::SetCurrentContext(context_);
}

ImGuiIO& ImGuiHarness::io() {
  make_current();
  return ImGui::GetIO();
}

void ImGuiHarness::set_display_size(float width, float height) {
  io().DisplaySize = ImVec2(width, height);
}

void ImGuiHarness::frame(const std::function<void()>& draw) {
  // Between frames, as the shell does: characters the last frame showed join the atlas.
  SharedAtlas& shared = shared_atlas();
  // A rebuild can move glyphs within the texture, so the index must be renewed with it. Draw lists
  // from before the rebuild, another harness's included, may then no longer match: query a frame
  // before running the next one.
  if (refresh_launcher_fonts(shared.atlas)) index_glyphs(shared);
  make_current();
  ImGui::NewFrame();
  draw();
  ImGui::Render();
  // Characters are consumed by the frame that saw them.
  ImGui::GetIO().InputQueueCharacters.resize(0);
}

void ImGuiHarness::frames(int count, const std::function<void()>& draw) {
  for (int i = 0; i < count; ++i) frame(draw);
}

void ImGuiHarness::mouse_move(ImVec2 position) {
  io().MousePos = position;
}
void ImGuiHarness::mouse_down(int button) {
  io().MouseDown[button] = true;
}
void ImGuiHarness::mouse_up(int button) {
  io().MouseDown[button] = false;
}
void ImGuiHarness::key_down(ImGuiKey key) {
  io().KeysDown[key] = true;
}
void ImGuiHarness::key_up(ImGuiKey key) {
  io().KeysDown[key] = false;
}

void ImGuiHarness::type_text(std::string_view utf8) {
  // ImGui reads up to a terminating zero, which a string_view need not have.
  const std::string text(utf8);
  io().AddInputCharactersUTF8(text.c_str());
}

void ImGuiHarness::press(ImGuiKey key, const std::function<void()>& draw, bool shift) {
  io().KeyShift = shift;
  key_down(key);
  frame(draw);
  // The frame with the key up lets ImGui see the release, so that a later press of the same key
  // counts as a new one. Shift stays held through both frames.
  key_up(key);
  frame(draw);
  io().KeyShift = false;
}

void ImGuiHarness::click(ImVec2 position, const std::function<void()>& draw) {
  mouse_move(position);
  // A frame with the pointer in place and the button still up lets the widget become hovered
  // before the press.
  frame(draw);
  mouse_down();
  frame(draw);
  mouse_up();
  frame(draw);
}

const ImDrawData& ImGuiHarness::draw_data() const {
  make_current();
  return *ImGui::GetDrawData();
}

std::vector<ImGuiHarness::Run> ImGuiHarness::runs() const {
  const auto& glyphs = shared_atlas().glyphs;
  std::vector<Run> runs;
  const ImDrawData& data = draw_data();
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    bool in_run = false;
    float line_y = 0, pen_x = 0;
    // ImGui writes a glyph as four vertices, with the top left first and the bottom right third.
    // Other shapes have other vertex counts, so a miss moves on by one vertex, while a hit skips
    // the whole quad (3 here and 1 from the loop).
    for (int v = 0; v + 3 < list.VtxBuffer.Size; ++v) {
      const ImDrawVert& a = list.VtxBuffer[v];
      const ImDrawVert& c = list.VtxBuffer[v + 2];
      const auto found = glyphs.find(GlyphKey{a.uv.x, a.uv.y, c.uv.x, c.uv.y});
      if (found == glyphs.end()) continue;
      // Taking off the glyph's own offset gives the pen position, which is equal for tall and low
      // letters of a line: tops at 105 and 112 with offsets 5 and 12 both give 100.
      const float y = a.pos.y - found->second.y0;
      const float x = a.pos.x - found->second.x0;
      // A new run starts when the line changes by more than half a pixel or the pen moves back to
      // the left. A gap to the right does not split a run, so labels drawn left to right on one
      // line join into one.
      if (!in_run || std::fabs(y - line_y) > 0.5f || x < pen_x) runs.emplace_back();
      in_run = true;
      line_y = y;
      pen_x = x;
      Run& run = runs.back();
      append_utf8(run.text, found->second.codepoint);
      // One entry per byte, not per character: a two-byte letter adds two equal entries. Offsets
      // from std::string::find can therefore index starts and quads directly.
      run.starts.resize(run.text.size(), ImVec2(x, y));
      run.quads.resize(run.text.size(), TextBox{a.pos, c.pos});
      v += 3;
    }
  }
  return runs;
}

std::vector<std::string> ImGuiHarness::text_runs() const {
  std::vector<std::string> texts;
  for (Run& run : runs()) texts.push_back(std::move(run.text));
  return texts;
}

std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') out += c;
  }
  return out;
}

bool ImGuiHarness::drew_text(std::string_view text) const {
  return !text_positions(text).empty();
}

std::vector<ImVec2> ImGuiHarness::text_positions(std::string_view text) const {
  const std::string needle = without_blanks(text);
  std::vector<ImVec2> found;
  for (const Run& run : runs()) {
    // Only the first occurrence in each run counts, and text wrapped over two lines is not found,
    // as it lies in two runs.
    const std::size_t at = run.text.find(needle);
    if (at != std::string::npos) found.push_back(run.starts[at]);
  }
  return found;
}

std::vector<ImGuiHarness::GlyphBox> ImGuiHarness::glyph_boxes() const {
  const auto& glyphs = shared_atlas().glyphs;
  std::vector<GlyphBox> boxes;
  const ImDrawData& data = draw_data();
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    // Goes command by command, unlike runs(), because the clip rectangle belongs to the command.
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      // The vertices this command's indices reach.
      unsigned low = ~0u, high = 0;
      for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
        const unsigned v = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(i)];
        low = std::min(low, v);
        high = std::max(high, v);
      }
      // high is itself a reached vertex, hence <=: vertices 0 to 3 hold exactly one quad.
      for (unsigned v = low; v + 3 <= high; ++v) {
        const ImDrawVert& a = list.VtxBuffer[static_cast<int>(v)];
        const ImDrawVert& c = list.VtxBuffer[static_cast<int>(v + 2)];
        if (!glyphs.contains(GlyphKey{a.uv.x, a.uv.y, c.uv.x, c.uv.y})) continue;
        boxes.push_back({a.pos, c.pos, cmd.ClipRect});
        v += 3;
      }
    }
  }
  return boxes;
}

std::vector<ImGuiHarness::TextBox> ImGuiHarness::text_boxes(std::string_view text) const {
  const std::string needle = without_blanks(text);
  std::vector<TextBox> found;
  // An empty needle would match at the start of every run; here it gives no box.
  if (needle.empty()) return found;
  for (const Run& run : runs()) {
    const std::size_t at = run.text.find(needle);
    if (at == std::string::npos) continue;
    TextBox box = run.quads[at];
    for (std::size_t i = at; i < at + needle.size(); ++i) {
      box.min =
          ImVec2(std::min(box.min.x, run.quads[i].min.x), std::min(box.min.y, run.quads[i].min.y));
      box.max =
          ImVec2(std::max(box.max.x, run.quads[i].max.x), std::max(box.max.y, run.quads[i].max.y));
    }
    found.push_back(box);
  }
  return found;
}

ImGuiMouseCursor ImGuiHarness::mouse_cursor() const {
  make_current();
  return ImGui::GetMouseCursor();
}

}  // namespace zembril::test
