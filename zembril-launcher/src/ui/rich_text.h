// Multi-format text: pieces of text, each with its own font, size and colour, word-wrapped
// together at one width. The layout is computed apart from drawing so it can be checked.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembril {

struct RichPiece {
  std::string text;
  ImFont* font = nullptr;  // nullptr: the current font
  float size = 13;
  ImU32 colour = IM_COL32_WHITE;
};

// How wide and tall a piece's text is; the toolkit's fonts in the program, fixed sizes in tests.
class RichTextMetrics {
 public:
  virtual ~RichTextMetrics() = default;
  virtual float width(const RichPiece& piece, std::string_view text) const = 0;
  virtual float line_height(const RichPiece& piece) const = 0;
  virtual float ascent(const RichPiece& piece) const = 0;
};

// Metrics of the ImGui fonts the pieces name (needs a built font atlas).
class ImGuiTextMetrics final : public RichTextMetrics {
 public:
  float width(const RichPiece& piece, std::string_view text) const override;
  float line_height(const RichPiece& piece) const override;
  float ascent(const RichPiece& piece) const override;
};

// One stretch of one piece's text placed on a row, relative to the layout's top left corner.
struct PlacedRun {
  std::size_t piece = 0;
  std::size_t begin = 0, end = 0;  // byte range in the piece's text
  float x = 0, y = 0, width = 0;
  std::size_t row = 0;
};

struct RichLayout {
  std::vector<PlacedRun> runs;
  float width = 0, height = 0;
  std::size_t rows = 0;
};

// Breaks at spaces; a word wider than the whole width breaks between characters. Spaces that
// end up at a row's start after a break are dropped; rows share one baseline per row.
// Laying out is the costly part: callers keep the layout for as long as the text and the width
// stay the same.
RichLayout layout_rich_text(const std::vector<RichPiece>& pieces, float wrap_width,
                            const RichTextMetrics& metrics);

// Paints the runs of a layout, its top left corner at `origin`, that fall within the painter's
// clip rectangle; the others cost a binary search, whatever the length of the text.
void draw_rich_text(ImDrawList& painter, ImVec2 origin, std::span<const RichPiece> pieces,
                    const RichLayout& layout);

// The laid-out pieces as one item at the cursor.
void rich_text_label(std::span<const RichPiece> pieces, const RichLayout& layout);

}  // namespace zembril
