// Multi-format text layout: rows, word wrapping, broken long words and one baseline per row.
#include "ui/rich_text.h"

#include <gtest/gtest.h>

namespace zembril {
namespace {

// Every character is half its piece's size wide; ascent 0.8 of the size.
class FixedMetrics final : public RichTextMetrics {
 public:
  float width(const RichPiece& piece, std::string_view text) const override {
    float characters = 0;
    // Skips UTF-8 continuation bytes, whose top bits are 10, so "é" with its two bytes counts once
    // and is 5 wide at size 10.
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
    return characters * piece.size / 2;
  }
  float line_height(const RichPiece& piece) const override { return piece.size; }
  float ascent(const RichPiece& piece) const override { return piece.size * 0.8f; }
};

// Turns a layout into text that can be compared. It joins runs in the order the layout lists them,
// so runs of one row must come left to right. begin and end are byte offsets into the piece's own
// text, and at() throws if a run names a row beyond layout.rows.
std::vector<std::string> rows_of(const std::vector<RichPiece>& pieces, const RichLayout& layout) {
  std::vector<std::string> rows(layout.rows);
  for (const auto& run : layout.runs)
    rows.at(run.row) += pieces[run.piece].text.substr(run.begin, run.end - run.begin) + "|";
  return rows;
}

// At the default size each character is 5 wide, so a wrap of 25 holds five characters.
RichPiece piece(std::string text, float size = 10) {
  return {std::move(text), nullptr, size, 0};
}

struct WrapCase {
  const char* name;
  std::vector<RichPiece> pieces;
  float wrap;
  std::vector<std::string> rows;  // run texts of each row, each run followed by "|"
};

TEST(RichTextLayout, WrapsWordsAcrossPiecesAtTheWidth) {
  // Spaces that still fit stay at the end of their row: at 35, "aa bb " takes 30 and "cc" would
  // reach 40. Spaces that overflow vanish: at 30, "aaaa" plus five spaces would need 45. A word is
  // measured across pieces, so "x " and "abcd" need 30 and do not share a row of 25.
  const WrapCase cases[] = {
      {"fits on one row", {piece("aa bb")}, 100, {"aa bb|"}},
      {"exactly the width", {piece("aa bb")}, 25, {"aa bb|"}},
      {"breaks at the space, drops it", {piece("aa bb cc")}, 35, {"aa bb |", "cc|"}},
      {"spaces after a break are dropped", {piece("aaaa     bb")}, 30, {"aaaa|", "bb|"}},
      {"a word across two pieces wraps whole",
       {piece("x ab"), piece("cd e")},
       25,
       {"x |", "ab|cd |", "e|"}},
      {"a word wider than the row breaks between characters",
       {piece("abcdefg hi")},
       15,
       {"abc|", "def|", "g |", "hi|"}},
      {"multi-byte characters stay whole", {piece("éééé")}, 10, {"éé|", "éé|"}},
      {"leading spaces of the first row stay", {piece("•  "), piece(" deux")}, 100, {"•  | deux|"}},
      {"line feed starts a row", {piece("a\nb")}, 100, {"a|", "b|"}},
      {"no width at all still ends", {piece("ab c")}, 0, {"a|", "b|", "c|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RichLayout layout = layout_rich_text(c.pieces, c.wrap, FixedMetrics{});
    EXPECT_EQ(rows_of(c.pieces, layout), c.rows);
    for (const auto& run : layout.runs) {
      // At width 0 each row still takes one character, or the layout would never end, so its runs
      // must overflow.
      if (c.wrap > 0) {
        EXPECT_LE(run.x + run.width, c.wrap);
      }
    }
  }
}

TEST(RichTextLayout, RowsShareOneBaseline) {
  const std::vector<RichPiece> pieces = {piece("Titre ", 20), piece("petit sous-titre", 10)};
  const RichLayout layout = layout_rich_text(pieces, 100, FixedMetrics{});
  // Row 0: "Titre " (60) + "petit " (30); row 1: "sous-titre".
  ASSERT_EQ(layout.rows, 2u);
  // ASSERT, because the checks below index the runs.
  ASSERT_EQ(layout.runs.size(), 3u);
  EXPECT_FLOAT_EQ(layout.runs[0].y, 0);
  EXPECT_FLOAT_EQ(layout.runs[1].x, 60);
  EXPECT_FLOAT_EQ(layout.runs[1].y, 16 - 8);  // baselines meet at 16
  EXPECT_FLOAT_EQ(layout.runs[2].y, 20);      // row 0 is 16 + 4 deep
  EXPECT_FLOAT_EQ(layout.height, 30);
  // The widest row counts with its trailing space: 60 + 30, against 50 for "sous-titre".
  EXPECT_FLOAT_EQ(layout.width, 90);
}

TEST(RichTextLayout, EmptyTextKeepsOneRowOfHeight) {
  const RichLayout layout = layout_rich_text({piece("", 15)}, 100, FixedMetrics{});
  // A piece without text still gives its line height, whereas no pieces at all give a height of 0.
  EXPECT_EQ(layout.rows, 1u);
  EXPECT_TRUE(layout.runs.empty());
  EXPECT_FLOAT_EQ(layout.height, 15);
  EXPECT_EQ(layout_rich_text({}, 100, FixedMetrics{}).height, 0);
}

}  // namespace
}  // namespace zembril
