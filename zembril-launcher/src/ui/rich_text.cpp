// Word wrapping of multi-format text and its painting with ImDrawList.
#include "ui/rich_text.h"

#include <algorithm>
#include <cfloat>
#include <span>

namespace zembril {
namespace {

// A piece without a font takes the one current at the call, so such pieces must be laid out and
// drawn under the same pushed font, or the measured widths no longer match.
ImFont* font_of(const RichPiece& piece) {
  return piece.font != nullptr ? piece.font : ImGui::GetFont();
}

// Judged by the lead byte alone: 0xC3 gives 2, 0xE2 gives 3. A stray continuation byte (0x80 to
// 0xBF) counts as 1, so a caller stepping by the result always moves forward.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A stretch of one piece that is all spaces, all other characters, or one forced line break.
struct Token {
  std::size_t piece, begin, end;
  enum Kind { Word, Space, Break } kind;
};

// Runs of one row may sit this much above the row's tallest run (a smaller font on the same
// baseline), so a search by height starts this far above the clip rectangle.
constexpr float TALLEST_LINE = 128;

// Tokens never span two pieces, and an empty piece gives none. "ab  c\n" becomes Word [0,2), Space
// [2,4), Word [4,5), Break [5,6). Only ' ' counts as a space; a tab is part of a word.
void tokenize(std::span<const RichPiece> pieces, std::vector<Token>& tokens) {
  tokens.clear();
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const std::string& text = pieces[p].text;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == '\n') {
        tokens.push_back({p, pos, pos + 1, Token::Break});
        ++pos;
        continue;
      }
      const bool space = c == ' ';
      std::size_t end = pos;
      while (end < text.size() && text[end] != '\n' && (text[end] == ' ') == space) ++end;
      tokens.push_back({p, pos, end, space ? Token::Space : Token::Word});
      pos = end;
    }
  }
}

// Fills the caller's layout in two steps: place and new_row set each run's row, x and width, then
// finish, called once at the end, works out the y values and the total size. It keeps references,
// so pieces, metrics and layout must outlive it.
class Builder {
 public:
  Builder(std::span<const RichPiece> pieces, float wrap_width, const RichTextMetrics& metrics,
          RichLayout& layout)
      : pieces_(pieces), wrap_(wrap_width), metrics_(metrics), layout_(layout) {
    layout_.runs.clear();
    layout_.width = layout_.height = 0;
    layout_.rows = 0;
  }

  float width(const Token& t) const {
    return metrics_.width(pieces_[t.piece],
                          std::string_view(pieces_[t.piece].text).substr(t.begin, t.end - t.begin));
  }
  float x() const { return x_; }
  bool fits(float w) const { return x_ + w <= wrap_; }
  bool row_empty() const { return x_ == 0; }
  // True only at the start of a row made by wrapping. After a forced break, or at the start of the
  // text, it is false, so leading spaces there are kept.
  bool after_wrap() const { return after_wrap_ && row_empty(); }

  void new_row(bool wrapped) {
    ++row_;
    x_ = 0;
    after_wrap_ = wrapped;
  }

  // Text that continues the last run on the same row extends it, so "ab cd" from one piece ends as
  // a single run [0,5) and is painted by one AddText call.
  void place(std::size_t piece, std::size_t begin, std::size_t end, float w) {
    if (!layout_.runs.empty()) {
      PlacedRun& last = layout_.runs.back();
      if (last.row == row_ && last.piece == piece && last.end == begin) {
        last.end = end;
        last.width += w;
        x_ += w;
        return;
      }
    }
    layout_.runs.push_back({piece, begin, end, x_, 0, w, row_});
    x_ += w;
  }

  // Places a word that is wider than a row, character by character.
  void place_broken(const Token& t) {
    const std::string& text = pieces_[t.piece].text;
    for (std::size_t pos = t.begin; pos < t.end;) {
      const std::size_t next =
          std::min(t.end, pos + utf8_length(static_cast<unsigned char>(text[pos])));
      const float w =
          metrics_.width(pieces_[t.piece], std::string_view(text).substr(pos, next - pos));
      // A character goes on an empty row even when it is wider than the row; otherwise a blank row
      // would come before it.
      if (!row_empty() && !fits(w)) new_row(true);
      place(t.piece, pos, next, w);
      pos = next;
    }
  }

  void finish() {
    layout_.rows = layout_.runs.empty() ? (pieces_.empty() ? 0 : 1) : row_ + 1;
    // One baseline per row: the tallest ascent above it, the deepest descent below it.
    std::vector<float> ascent(layout_.rows, 0), descent(layout_.rows, 0), top(layout_.rows, 0);
    if (layout_.runs.empty() && layout_.rows == 1) {
      ascent[0] = metrics_.ascent(pieces_[0]);
      descent[0] = metrics_.line_height(pieces_[0]) - ascent[0];
    }
    // With ascents 14 and 8 and line heights 18 and 10, the row gets ascent 14, descent max(4, 2)
    // = 4 and height 18; the smaller run then sits at y = 14 - 8 = 6, on the shared baseline.
    for (const PlacedRun& run : layout_.runs) {
      const float a = metrics_.ascent(pieces_[run.piece]);
      ascent[run.row] = std::max(ascent[run.row], a);
      descent[run.row] = std::max(descent[run.row], metrics_.line_height(pieces_[run.piece]) - a);
    }
    float y = 0;
    for (std::size_t r = 0; r < layout_.rows; ++r) {
      top[r] = y;
      y += ascent[r] + descent[r];
    }
    layout_.height = y;
    for (PlacedRun& run : layout_.runs) {
      run.y = top[run.row] + ascent[run.row] - metrics_.ascent(pieces_[run.piece]);
      layout_.width = std::max(layout_.width, run.x + run.width);
    }
  }

 private:
  std::span<const RichPiece> pieces_;
  float wrap_;
  const RichTextMetrics& metrics_;
  RichLayout& layout_;
  std::size_t row_ = 0;
  float x_ = 0;
  bool after_wrap_ = false;
};

}  // namespace

float ImGuiTextMetrics::width(const RichPiece& piece, std::string_view text) const {
  return font_of(piece)
      ->CalcTextSizeA(piece.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size())
      .x;
}

float ImGuiTextMetrics::line_height(const RichPiece& piece) const {
  return piece.size;
}

float ImGuiTextMetrics::ascent(const RichPiece& piece) const {
  const ImFont* font = font_of(piece);
  return font->Ascent * piece.size / font->FontSize;
}

// Fills each row as far as it goes before starting the next. At width 50 with 10 per character,
// "ab cd ef" puts "ab cd" on row 0 (exactly 50 still fits); the next space does not fit, so it is
// dropped and "ef" starts row 1.
RichLayout layout_rich_text(const std::vector<RichPiece>& pieces, float wrap_width,
                            const RichTextMetrics& metrics) {
  RichLayout layout;
  std::vector<Token> tokens;
  tokenize(pieces, tokens);
  Builder builder(pieces, wrap_width, metrics, layout);
  for (std::size_t i = 0; i < tokens.size();) {
    const Token& token = tokens[i];
    if (token.kind == Token::Break) {
      builder.new_row(false);
      ++i;
      continue;
    }
    if (token.kind == Token::Space) {
      const float w = builder.width(token);
      if (builder.after_wrap()) {
        // dropped: a wrapped row starts with its first word
      } else if (builder.fits(w)) {
        builder.place(token.piece, token.begin, token.end, w);
      } else {
        builder.new_row(true);
      }
      ++i;
      continue;
    }
    // A word: the word tokens that follow each other across pieces, wrapped as one.
    std::size_t end = i;
    float word_width = 0;
    while (end < tokens.size() && tokens[end].kind == Token::Word)
      word_width += builder.width(tokens[end++]);
    if (!builder.row_empty() && !builder.fits(word_width)) builder.new_row(true);
    // Tested again after the possible new row, so it is true only for a word wider than a whole
    // row.
    const bool too_wide = !builder.fits(word_width);
    for (; i < end; ++i) {
      if (too_wide) {
        builder.place_broken(tokens[i]);
      } else {
        builder.place(tokens[i].piece, tokens[i].begin, tokens[i].end, builder.width(tokens[i]));
      }
    }
  }
  builder.finish();
  return layout;
}

// The pieces must be the ones the layout was made from: its runs hold indices and byte offsets
// into them.
void draw_rich_text(ImDrawList& painter, ImVec2 origin, std::span<const RichPiece> pieces,
                    const RichLayout& layout) {
  // The clip rectangle in layout coordinates: with origin.y at -500 and the clip top at 100, this
  // is 600, and the search starts at 472.
  const float clip_top = painter.GetClipRectMin().y - origin.y;
  const float clip_bottom = painter.GetClipRectMax().y - origin.y;
  // Runs go row by row, downwards.
  auto run =
      std::ranges::lower_bound(layout.runs, clip_top - TALLEST_LINE, std::less<>{}, &PlacedRun::y);
  for (; run != layout.runs.end() && run->y <= clip_bottom; ++run) {
    const RichPiece& piece = pieces[run->piece];
    const char* text = piece.text.data();
    painter.AddText(font_of(piece), piece.size, ImVec2(origin.x + run->x, origin.y + run->y),
                    piece.colour, text + run->begin, text + run->end);
  }
}

void rich_text_label(std::span<const RichPiece> pieces, const RichLayout& layout) {
  // Read before the dummy item, which moves the cursor.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(layout.width, layout.height));
  if (ImGui::IsItemVisible()) draw_rich_text(*ImGui::GetWindowDrawList(), origin, pieces, layout);
}

}  // namespace zembril
