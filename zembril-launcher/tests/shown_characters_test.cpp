// Every character the screen shows that a shipped font has is drawn with its own glyph: names of
// every script, set or typed, a status line, and the symbols and scripts of a changelog, in
// headless frames of the whole launcher; and which characters make the atlas grow.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>

#include "support/launcher_app_fixture.h"
#include "ui/fonts.h"
#include "ui/glyph_coverage.h"
#include "zembril/profile/profile.h"

namespace zembril {
namespace {

constexpr const char* REPLACEMENT = "\uFFFD";

class ShownCharacters : public test::LauncherAppTest {};

TEST_F(ShownCharacters, NamesOfEveryScriptAreDrawnWithTheirOwnGlyphs) {
  make_app();
  struct Case {
    const char* script;
    const char* name;
  };
  const Case cases[] = {
      {"Cyrillic", "Иван_42"},
      {"Greek", "Ελένη"},
      {"CJK ideographs", "山田太郎"},
      {"kana", "さくら_7"},
      {"Hangul", "김민준"},
      {"Cyrillic and CJK", "Иван_山田"},
      {"Latin with accents", "Zoé-Anaïs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(profile::is_valid_player_name(c.name));
    app->name_input = c.name;
    frame();  // shows it: the glyphs it lacks join the atlas before the next frame
    frame();
    EXPECT_TRUE(harness.drew_text(c.name));
    EXPECT_FALSE(harness.drew_text(REPLACEMENT)) << "a character drawn as the replacement glyph";
  }
  // Only what was shown: a Cyrillic letter no text held is not in the atlas.
  harness.frame(
      [] { EXPECT_EQ(launcher_font(FontFace::Regular, 17)->FindGlyphNoFallback(u'Ж'), nullptr); });
}

TEST_F(ShownCharacters, ATypedNameAndTheStatusLineAreDrawnWithTheirOwnGlyphs) {
  make_app().name_input = "Zoé";
  frame();
  const auto field = harness.text_positions("Zoé");
  ASSERT_FALSE(field.empty());
  harness.click(ImVec2(field.front().x + 40, field.front().y + 6), [&] { app->update(gui); });
  harness.type_text("_Иван");
  frame();  // the field takes the characters
  frame();
  EXPECT_EQ(app->name_input, "Zoé_Иван");
  EXPECT_TRUE(harness.drew_text("Zoé_Иван"));

  // A system's text after the French prefix; short enough for one line of the card.
  app->status = "Impossible de lancer le jeu : /home/Мария/ゲーム";
  frame();
  frame();
  EXPECT_TRUE(harness.drew_text(app->status));
  EXPECT_FALSE(harness.drew_text(REPLACEMENT));
}

TEST_F(ShownCharacters, ChangelogSymbolsAndScriptsAreDrawn) {
  const auto dir = home_dir.path() / "versions" / "1.2.0";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "NOTES.md", std::ios::binary) << "## 1.2.0 — Flèches → et coches ✓\n"
                                                       "\n"
                                                       "**Nouveau** ✓ fait\n"
                                                       "- **Carte** : → ← ↑ ↓ ⇒\n"
                                                       "- Grec αβγ ΔΩ, cyrillique Привет\n"
                                                       "- 日本語 : こんにちは、世界\n"
                                                       "- Météo ☀ ★ ♥ ✔\n";
  make_app().settings.version = "1.2.0";
  frame();
  frame();
  for (const char* text :
       {"1.2.0 — Flèches → et coches ✓", "Nouveau", "✓ fait", "Carte : ", "→ ← ↑ ↓ ⇒",
        "Grec αβγ ΔΩ, cyrillique Привет", "日本語 : こんにちは、世界", "Météo ☀ ★ ♥ ✔"}) {
    EXPECT_TRUE(harness.drew_text(text)) << text;
  }
  EXPECT_FALSE(harness.drew_text(REPLACEMENT));
}

TEST(GlyphCoverage, GrowsOnlyForCharactersNotAskedForYet) {
  constexpr ImWchar FIRST[] = {0x0020, 0x00FF, 0xFFFD, 0xFFFD, 0};
  GlyphCoverage coverage(FIRST);
  struct Step {
    const char* text;
    bool grows;
  };
  const Step steps[] = {
      {"", false},
      {"Zoé « déjà » ; 42 ×", false},
      {"Иван", true},
      // Already asked for.
      {"Иван_42", false},
      {"Иж", true},
      // Past what ImGui holds, and a cut sequence: both drawn as U+FFFD, which the atlas has.
      {"\xF0\x9F\x98\x80", false},
      {"\xC3", false},
      {"日本", true},
  };
  ImVector<ImWchar> ranges;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    coverage.note(step.text);
    EXPECT_EQ(coverage.grew(), step.grows);
    coverage.ranges_into(ranges);
    EXPECT_FALSE(coverage.grew());
  }
  const auto holds = [&](ImWchar c) {
    for (int i = 0; ranges[i] != 0; i += 2)
      if (ranges[i] <= c && c <= ranges[i + 1]) return true;
    return false;
  };
  for (ImWchar c : {u'A', u'é', u'\uFFFD', u'И', u'в', u'ж', u'日', u'本'})
    EXPECT_TRUE(holds(c)) << c;
  for (ImWchar c : {u'Ж', u'\u0100', u'語'}) EXPECT_FALSE(holds(c)) << c;
}

}  // namespace
}  // namespace zembril
