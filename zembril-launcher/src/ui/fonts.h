// The launcher's fonts: DejaVu Sans, Sans Bold and Sans Mono, embedded in the binary.
#pragma once

struct ImFont;
struct ImFontAtlas;

namespace zembril {

enum class FontFace { Regular, Bold, Mono };

// Adds every face at every size the screens use to an atlas not yet built; needs no ImGui
// context, so it may run on another thread. The first regular size becomes the default.
void add_launcher_fonts(ImFontAtlas& atlas);

// The same for the current ImGui context's atlas, unless it already holds them. Call before
// the renderer builds the atlas.
void load_launcher_fonts();

// The loaded font of that face closest to the size.
ImFont* launcher_font(FontFace face, float size);

}  // namespace zembril
