// The launcher's fonts: DejaVu Sans, Sans Bold and Sans Mono, embedded in the binary.
#pragma once

struct ImFont;

namespace zembril {

enum class FontFace { Regular, Bold, Mono };

// Adds every face at every size the screens use to the current ImGui context's font atlas.
// Call once, before the renderer builds the atlas. The first regular size becomes the default.
void load_launcher_fonts();

// The loaded font of that face closest to the size.
ImFont* launcher_font(FontFace face, float size);

}  // namespace zembril
