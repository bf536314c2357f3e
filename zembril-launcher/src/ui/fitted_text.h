// Texts that must be readable whole in a small place: wrapped at its width, the lines that fit
// shown, the last one ending in "…" when some is left out, and the whole text in a tooltip on
// hover.
#pragma once

#include <string>
#include <string_view>

struct ImFont;

namespace zembril {

// Writes into `out` the lines of `text`, broken where the toolkit wraps at `width` (and at line
// breaks), at most `max_lines` of them (at least one), joined by '\n'; the last line ends in "…"
// when text is left out. True when the whole text fits.
bool fit_text_lines(std::string& out, ImFont* font, float size, std::string_view text, float width,
                    int max_lines);

// A label of `text` in the current font, wrapped at the available width and cut to the lines
// the available height holds; when cut, hovering it shows the whole text. `buffer` holds the
// shown lines (kept for its capacity).
void fitted_label(std::string& buffer, std::string_view text);

// The whole text in a tooltip, wrapped at a width that reads well.
void whole_text_tooltip(std::string_view text);

}  // namespace zembril
