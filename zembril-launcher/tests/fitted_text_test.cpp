// Fitting a text into a few lines of a given width with the launcher's body font: every line
// fits, the lines are the text's own beginning in order, and a cut is marked with "…".
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "support/imgui_harness.h"
#include "ui/fitted_text.h"

namespace zembril {
namespace {

// Splits at each '\n'. It starts with one empty line, so an empty text counts as one line, and a
// text that ends in '\n' gives a last empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

TEST(FittedTextTest, LinesFitTheWidthAndACutEndsInAnEllipsis) {
  const std::string game =
      "Le jeu s'est arrêté sur une erreur (exit code: 3) : son journal est dans logs/zembril.log.";
  const std::string path = "/home/joueur/.config/zembril/versions/1.2.0.zip.part";
  struct Case {
    const char* what;
    std::string text;
    float width;
    int max_lines;
    // The result expected from fit_text_lines: true when the whole text found room, false when it
    // was cut.
    bool whole;
    std::size_t lines;
  };
  const Case cases[] = {
      {"short", "Skin choisi.", 300, 1, true, 1},
      {"one line of the smallest card", game, 136, 1, false, 1},
      {"one line of the usual card", game, 336, 1, false, 1},
      {"room for all", game, 336, 5, true, 2},
      {"no lines asked for still shows one", game, 336, 0, false, 1},
      {"a word longer than the width breaks inside", path, 100, 3, false, 3},
      {"line breaks are kept", "ligne un\nligne deux", 300, 2, true, 2},
      {"a line break past the room is a cut", "ligne un\nligne deux", 300, 1, false, 1},
  };
  test::ImGuiHarness harness;
  harness.frame([&] {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    std::string out;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(fit_text_lines(out, font, size, c.text, c.width, c.max_lines), c.whole);
      const auto lines = lines_of(out);
      EXPECT_EQ(lines.size(), c.lines) << out;
      for (const std::string& line : lines) {
        // FLT_MAX and a wrap width of 0 make CalcTextSizeA measure the line as it stands, without
        // wrapping it again.
        EXPECT_LE(font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x, c.width) << line;
      }
      // A wrap may put a line break where the text has a space, so both sides are compared without
      // blanks.
      std::string shown = test::without_blanks(out);
      if (c.whole) {
        EXPECT_EQ(shown, test::without_blanks(c.text));
      } else {
        ASSERT_TRUE(shown.ends_with("\u2026")) << out;
        // resize counts bytes, and "…" takes three of them in UTF-8, so the mark's own size is
        // taken off rather than one character.
        shown.resize(shown.size() - std::string_view("\u2026").size());
        EXPECT_TRUE(test::without_blanks(c.text).starts_with(shown)) << out;
        // Every text starts with the empty string, so a result of nothing but "…" would pass the
        // check above.
        EXPECT_FALSE(shown.empty());
      }
    }
  });
}

}  // namespace
}  // namespace zembril
