// The launcher's fonts: DejaVu Sans, Sans Bold and Sans Mono, embedded in the binary, with
// Droid Sans Fallback behind them for the scripts DejaVu lacks.
#pragma once

#include <cstdint>
#include <string_view>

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

// UI thread: a text the screen shows. Its characters that the atlas is not asked for yet are
// kept for refresh_launcher_fonts; allocates nothing.
void note_shown_text(std::string_view utf8);

// Between frames, on the UI thread: when shown texts brought new characters, adds them to
// every font of the atlas (from DejaVu, else from the fallback face) and builds the atlas
// again. True when it did: the renderer's font texture must then be made anew, and the frame
// drawn again.
bool refresh_launcher_fonts(ImFontAtlas& atlas);

// Changes whenever the atlas's glyphs do (fonts added, the atlas grown): text measured before
// must be measured again.
std::uint64_t launcher_fonts_generation();

// The loaded font of that face closest to the size.
ImFont* launcher_font(FontFace face, float size);

}  // namespace zembril
