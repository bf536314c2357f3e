// The premultiplied-to-straight colour conversion, the launcher theme and the embedded fonts.
#include <gtest/gtest.h>
#include <imgui.h>

#include "support/imgui_harness.h"
#include "ui/colour.h"
#include "ui/fonts.h"
#include "ui/theme.h"

namespace zembril {
namespace {

// Checks what the launcher's drawing builds on: colour conversion, the theme, the fonts and the
// test harness itself. The colour and theme tests work on plain values without a harness. The font
// and harness tests need one, since it runs the given function inside an ImGui frame and lets the
// test read back what was drawn.
TEST(ColourTest, PremultipliedColoursBecomeStraightAlpha) {
  struct Case {
    std::uint8_t r, g, b, a;
    ImU32 expected;
  };
  // Each channel is scaled by 255 / alpha, rounded and capped at 255. For the accent, 139 * 255 /
  // 153 = 231.7 gives 232; in the last row 200 * 255 / 100 = 510 is capped, and 25.5 rounds up to
  // 26.
  const Case cases[] = {
      {26, 26, 26, 26, IM_COL32(255, 255, 255, 26)},     // white at alpha 26
      {70, 70, 70, 70, IM_COL32(255, 255, 255, 70)},     // white at alpha 70
      {12, 13, 18, 205, IM_COL32(15, 16, 22, 205)},      // card fill
      {139, 109, 44, 153, IM_COL32(232, 182, 73, 153)},  // accent at 153, rounded
      {0, 0, 0, 150, IM_COL32(0, 0, 0, 150)},            // black keeps its channels
      {240, 170, 100, 255, IM_COL32(240, 170, 100, 255)},
      {0, 0, 0, 0, IM_COL32(0, 0, 0, 0)},            // transparent: no division by zero
      {200, 10, 0, 100, IM_COL32(255, 26, 0, 100)},  // invalid premultiplied: clamped
  };
  for (const Case& c : cases) {
    // The casts make the channels print as numbers; a std::uint8_t would be streamed as a
    // character.
    SCOPED_TRACE(testing::Message()
                 << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    EXPECT_EQ(premultiplied(c.r, c.g, c.b, c.a), c.expected);
  }
}

TEST(ThemeTest, ChangesOnlyTheFillsAndTheSelection) {
  ImGuiStyle dark;
  ImGui::StyleColorsDark(&dark);
  ImGuiStyle launcher;
  apply_launcher_theme(launcher);
  // Comparing packed colours ignores float differences too small to change an 8-bit channel.
  const auto u32 = [](const ImVec4& c) { return ImGui::ColorConvertFloat4ToU32(c); };
  // Every ImGui colour is visited, so one that the theme changes without a case below fails
  // against the dark style.
  for (int i = 0; i < ImGuiCol_COUNT; ++i) {
    SCOPED_TRACE(ImGui::GetStyleColorName(i));
    switch (i) {
      case ImGuiCol_WindowBg:
      case ImGuiCol_PopupBg:
        EXPECT_EQ(u32(launcher.Colors[i]), IM_COL32(28, 30, 36, 255));
        break;
      case ImGuiCol_TextSelectedBg:
      case ImGuiCol_Header:
        EXPECT_EQ(u32(launcher.Colors[i]), IM_COL32(232, 182, 74, 153));
        break;
      default:
        EXPECT_EQ(u32(launcher.Colors[i]), u32(dark.Colors[i]));
    }
  }
  // The selection colour at full opacity. Its blue is 74, not the 73 of the conversion test, where
  // the premultiplied 44 gives 44 * 255 / 153 = 73.3.
  EXPECT_EQ(HYPERLINK_COLOUR, IM_COL32(232, 182, 74, 255));
}

TEST(FontsTest, EveryFaceAndSizeIsLoadedWithTheFrenchGlyphs) {
  test::ImGuiHarness harness;
  harness.frame([] {
    struct Want {
      FontFace face;
      float size;
    };
    const Want wants[] = {{FontFace::Regular, 14}, {FontFace::Regular, 13.5f},
                          {FontFace::Regular, 40}, {FontFace::Regular, 17},
                          {FontFace::Bold, 14},    {FontFace::Bold, 30},
                          {FontFace::Mono, 14}};
    for (const Want& want : wants) {
      SCOPED_TRACE(want.size);
      ImFont* font = launcher_font(want.face, want.size);
      // A failed ASSERT returns from the lambda only, and compiles here because the lambda returns
      // void.
      ASSERT_NE(font, nullptr);
      EXPECT_FLOAT_EQ(font->FontSize, want.size);
      // é, œ, ’, “, ”, …, —, •, × all have real glyphs (not the fallback).
      for (ImWchar c : {0x00E9, 0x0153, 0x2019, 0x201C, 0x201D, 0x2026, 0x2014, 0x2022, 0x00D7}) {
        SCOPED_TRACE(c);
        // FindGlyph would hand back the fallback glyph for a missing character and hide the gap;
        // this one returns null.
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_TRUE(glyph->Visible);
      }
    }
    // The faces differ, and the nearest loaded size is given for any other size.
    EXPECT_NE(launcher_font(FontFace::Regular, 14), launcher_font(FontFace::Bold, 14));
    EXPECT_NE(launcher_font(FontFace::Regular, 14), launcher_font(FontFace::Mono, 14));
    // 29 lies 1 away from the bold 30 and 15 away from the bold 14, so 30 is given.
    EXPECT_FLOAT_EQ(launcher_font(FontFace::Bold, 29)->FontSize, 30);
    // The body text font is the default.
    EXPECT_EQ(ImGui::GetFont(), launcher_font(FontFace::Regular, 14));
  });
}

TEST(ImGuiHarnessTest, ReadsBackTheTextAFrameDrew) {
  test::ImGuiHarness harness;
  bool clicked = false;
  const auto draw = [&] {
    // A fixed position and size, with the cursor set below, put the button at 100 to 180 across
    // and 100 to 140 down, so the click at (120, 120) lands on it.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("Téléchargement de la 1.2.0 : 3.0 / 10.0 Mo");
    ImGui::SetCursorScreenPos(ImVec2(100, 100));
    // Button returns true only in the frame where the click completes; |= keeps that result if
    // draw runs again afterwards.
    clicked |= ImGui::Button("JOUER", ImVec2(80, 40));
    ImGui::End();
  };
  harness.frame(draw);
  EXPECT_TRUE(harness.drew_text("Téléchargement de la 1.2.0 : 3.0 / 10.0 Mo"));
  EXPECT_TRUE(harness.drew_text("JOUER"));
  // A text that was not drawn shows that drew_text can also answer no.
  EXPECT_FALSE(harness.drew_text("En jeu…"));
  // The drawing function is passed again because ImGui handles a click only while the button is
  // being submitted in a frame.
  harness.click(ImVec2(120, 120), draw);
  EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace zembril
