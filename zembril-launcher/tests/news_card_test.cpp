// The news card drawn in headless ImGui frames: entry pieces, wrapping within the card,
// scrolling entries under a fixed header.
#include "ui/news_card.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/imgui_harness.h"
#include "ui/card.h"
#include "ui/colour.h"

namespace zembril {
namespace {

// Draws the news card in headless ImGui frames, then reads back the text runs, the vertices and
// the cached layout. An entry becomes styled pieces, the pieces are placed as runs within a width,
// and the result stays in a NewsLayout that the test owns and passes to each frame. That layout is
// remade when the section's revision, the width or the font atlas changes. Tests draw several
// frames before checking, so that glyphs, sizes and scrolling have settled.
constexpr ImU32 GREY = rgb(168, 168, 168);
constexpr ScreenRect NEWS_RECT{326, 80, 740, 346};  // the news card at the minimum window size

// Each section a test draws gets its own revision.
std::uint64_t revision_of(const NewsSection& section) {
  // Only the title is hashed, so two sections with the same title share a revision whatever their
  // entries; a test that swaps sections must change the title. The set low bit keeps the result
  // from being 0.
  return std::hash<std::string>{}(section.title) | 1;
}

// The panel starts at the origin and fills the display, so NEWS_RECT can be read as screen
// coordinates. Position and size must be set before Begin, since they apply to the next window
// only.
void draw_news_card(const NewsSection& section, NewsLayout& layout) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  card("news_card", NEWS_RECT, [&] { news_card_ui(section, revision_of(section), layout); });
  ImGui::End();
}

// ImGui names a child window's list after its parent and an id as well, hence the search for a
// part of the name. Returns null when no such list was drawn; the list belongs to ImGui and is
// good only until the next frame.
const ImDrawList* entries_draw_list(const ImDrawData& data) {
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList* list = data.CmdLists[i];
    if (list->_OwnerName != nullptr && std::strstr(list->_OwnerName, "news_entries") != nullptr)
      return list;
  }
  return nullptr;
}

// The expected look of one piece. The font is left out because its pointer depends on the
// harness's atlas; the test only checks that there is one.
struct PieceRow {
  std::string text;
  float size;
  ImU32 colour;
};

TEST(NewsCard, EntriesAreDrawnWithTheirPieces) {
  test::ImGuiHarness harness;
  const ImU32 LABEL = rgb(238, 238, 238);
  const struct {
    NewsEntry entry;
    std::vector<PieceRow> pieces;
  } cases[] = {
      {Item{"", "texte"}, {{"\u2022  ", 13.5f, ACCENT}, {"texte", 13.5f, GREY}}},
      {Item{"Nouveau", "texte"},
       {{"\u2022  ", 13.5f, ACCENT}, {"Nouveau : ", 13.5f, LABEL}, {"texte", 13.5f, GREY}}},
      {Heading{"Survivre", ""}, {{"Survivre", 15, ACCENT}}},
      {Heading{"Survivre", "la faim"}, {{"Survivre", 15, ACCENT}, {"  la faim", 13, GREY}}},
      {Paragraph{"Bon jeu !"}, {{"Bon jeu !", 13, GREY}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pieces.front().text + c.pieces.back().text);
    // Separators belong to the pieces: the label carries " : " and the subtitle starts with two
    // spaces. An empty label or subtitle gives no piece at all.
    const auto pieces = news_entry_pieces(c.entry);
    // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].text, c.pieces[i].text);
      EXPECT_FLOAT_EQ(pieces[i].size, c.pieces[i].size);
      EXPECT_EQ(pieces[i].colour, c.pieces[i].colour);
      EXPECT_NE(pieces[i].font, nullptr);
    }
  }
}

TEST(NewsCard, ALayoutIsMadeAgainOnlyWhenTheSectionOrTheWidthChanges) {
  test::ImGuiHarness harness(760, 500);
  NewsLayout layout;
  NewsSection section{"1.2",
                      {Item{"Nouveau", "un texte assez long pour le tas"}, Paragraph{"Bon jeu !"},
                       Heading{"Survivre", "la faim"}}};
  harness.frames(2, [&] { draw_news_card(section, layout); });
  ASSERT_EQ(layout.entries.size(), 3u);
  // The address of the first entry's pieces marks this layout: finding it unchanged after more
  // frames shows that the list was not replaced.
  const RichPiece* pieces = layout.entries[0].pieces.data();
  const float width = layout.width;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    SCOPED_TRACE(i);
    const auto fresh = news_entry_pieces(section.entries[i]);
    ASSERT_EQ(layout.entries[i].pieces.size(), fresh.size());
    for (std::size_t p = 0; p < fresh.size(); ++p) {
      EXPECT_EQ(layout.entries[i].pieces[p].text, fresh[p].text);
      EXPECT_EQ(layout.entries[i].pieces[p].font, fresh[p].font);
      EXPECT_FLOAT_EQ(layout.entries[i].pieces[p].size, fresh[p].size);
      EXPECT_EQ(layout.entries[i].pieces[p].colour, fresh[p].colour);
    }
  }

  // The same section under the same key: nothing is laid out again.
  harness.frames(2, [&] { draw_news_card(section, layout); });
  EXPECT_EQ(layout.entries[0].pieces.data(), pieces);
  // Another section (another key) is.
  section = NewsSection{"1.3", {Paragraph{"Autre chose."}}};
  harness.frame([&] { draw_news_card(section, layout); });
  ASSERT_EQ(layout.entries.size(), 1u);
  EXPECT_TRUE(harness.drew_text("Autre"));
  // So is a narrower card.
  harness.frame([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 300));
    ImGui::Begin("narrow", nullptr, ImGuiWindowFlags_NoDecoration);
    // Same section, revision and layout as the frame before, so only the width differs: the window
    // is 200 wide, against 414 - 2 * 16 = 382 inside the card.
    show_news_entries(section, revision_of(section), layout);
    ImGui::End();
  });
  EXPECT_LT(layout.width, width);
}

TEST(NewsCard, ALayoutIsMadeAgainWhenTheAtlasGrows) {
  // Characters new to the atlas are measured as the replacement glyph first; once the atlas
  // holds them, the entry is laid out with their own widths.
  test::ImGuiHarness harness(760, 500);
  NewsLayout layout;
  const NewsSection section{
      "1.4", {Paragraph{"\u5c71\u7530\u3055\u3093\u306e\u65b0\u3057\u3044\u4e16\u754c"}}};
  harness.frames(3, [&] { draw_news_card(section, layout); });
  ASSERT_EQ(layout.entries.size(), 1u);
  harness.frame([&] {
    // Measured inside a frame, with the glyphs now in the atlas. A cached layout still holding
    // replacement widths would differ from this one.
    const RichLayout fresh =
        layout_rich_text(layout.entries[0].pieces, layout.width, ImGuiTextMetrics{});
    EXPECT_FLOAT_EQ(layout.entries[0].layout.width, fresh.width);
  });
}

TEST(NewsCard, AHugeSectionDrawsOnlyTheEntriesThatShow) {
  test::ImGuiHarness harness(760, 500);
  NewsLayout layout;
  NewsSection section{"1.2 — immense", {}};
  for (int i = 0; i < 20000; ++i) section.entries.push_back(Paragraph{"ligne" + std::to_string(i)});
  // One word far wider than the card, which has to be broken over many rows and pushes "fin" a
  // long way down.
  section.entries.push_back(Paragraph{std::string(200000, 'x') + " fin"});
  const auto draw = [&] { draw_news_card(section, layout); };
  harness.frames(2, draw);
  EXPECT_TRUE(harness.drew_text("ligne0"));
  EXPECT_FALSE(harness.drew_text("ligne100"));
  // The card is 266 points high and a paragraph's text is 13, so about twenty rows fit; 40 leaves
  // room for the header.
  EXPECT_LT(harness.text_runs().size(), 40u);

  // Scrolled to the end, the last lines show and the first ones do not.
  harness.mouse_move(ImVec2(500, 250));
  for (int i = 0; i < 400; ++i) {
    // ImGui resets the wheel at the end of a frame, so it is set again for each. Scrolling past
    // the end is clamped.
    harness.io().MouseWheel = -1000;
    harness.frame(draw);
  }
  // A scroll takes effect when the window next begins, so these frames let it settle before the
  // check.
  harness.frames(2, draw);
  EXPECT_FALSE(harness.drew_text("ligne0"));
  EXPECT_TRUE(harness.drew_text("fin"));
  EXPECT_LT(harness.text_runs().size(), 200u);
}

TEST(NewsCard, RealFontLayoutsStayWithinTheWidth) {
  test::ImGuiHarness harness;
  harness.frame([] {
    const NewsSection section = news_section_for_version(BUILTIN_NOTES, "1.0.0");
    // 40 is narrower than many words and forces breaks inside them; 382 is the card's inner width.
    for (float width : {40.0f, 120.0f, 382.0f}) {
      for (const NewsEntry& entry : section.entries) {
        const auto pieces = news_entry_pieces(entry);
        const RichLayout layout = layout_rich_text(pieces, width, ImGuiTextMetrics{});
        for (const PlacedRun& run : layout.runs)
          EXPECT_LE(run.x + run.width, width + 0.01f) << pieces[run.piece].text;
      }
    }
  });
}

TEST(NewsCard, LongEntryWrapsWithinTheCard) {
  test::ImGuiHarness harness(760, 500);
  std::string words;
  for (int i = 0; i < 40; ++i) words += "mot" + std::to_string(i) + " ";
  const NewsSection section{"1.2 — long", {Item{"Note", words}}};
  NewsLayout layout;
  harness.frames(2, [&] { draw_news_card(section, layout); });

  // Every word is drawn whole (none cut off by the clip) and no glyph passes the right edge.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(harness.drew_text("mot" + std::to_string(i))) << i;
  const ImDrawList* list = entries_draw_list(harness.draw_data());
  ASSERT_NE(list, nullptr);
  // Start values that any vertex replaces. With no vertices, bottom - top stays negative and the
  // height check fails.
  float right = 0, top = 1e9f, bottom = 0;
  for (const ImDrawVert& v : list->VtxBuffer) {
    right = std::max(right, v.pos.x);
    top = std::min(top, v.pos.y);
    bottom = std::max(bottom, v.pos.y);
  }
  // The entries end 16 points inside the card, at 740 - 16 = 724; the half point allows for glyph
  // edges.
  EXPECT_LE(right, NEWS_RECT.x1 - 16 + 0.5f);
  EXPECT_GT(bottom - top, 13.5f * 3) << "the item wraps onto several rows";
}

TEST(NewsCard, LongSectionScrollsUnderAFixedHeader) {
  test::ImGuiHarness harness(760, 500);
  NewsSection section{"1.2 — beaucoup", {}};
  for (int i = 0; i < 40; ++i) section.entries.push_back(Paragraph{"ligne" + std::to_string(i)});
  NewsLayout layout;
  const auto draw = [&] { draw_news_card(section, layout); };
  harness.frames(2, draw);
  EXPECT_TRUE(harness.drew_text("Nouveautés"));
  EXPECT_TRUE(harness.drew_text("1.2—beaucoup"));
  EXPECT_TRUE(harness.drew_text("ligne0"));
  EXPECT_FALSE(harness.drew_text("ligne39"));

  harness.mouse_move(ImVec2(500, 250));
  // One large turn is enough for forty short lines; the header stays because it lies outside the
  // scrolling area.
  harness.io().MouseWheel = -50;
  harness.frame(draw);
  harness.frames(2, draw);
  EXPECT_TRUE(harness.drew_text("Nouveautés"));
  EXPECT_TRUE(harness.drew_text("1.2—beaucoup"));
  EXPECT_FALSE(harness.drew_text("ligne0"));
  EXPECT_TRUE(harness.drew_text("ligne39"));
}

TEST(NewsCard, EmptySectionShowsOnlyTheHeader) {
  test::ImGuiHarness harness;
  NewsLayout layout;
  harness.frames(2, [&] { draw_news_card(NewsSection{}, layout); });
  EXPECT_TRUE(harness.drew_text("Nouveautés"));
  // Comparing the whole list shows that the empty title adds no run of its own.
  EXPECT_EQ(harness.text_runs(), std::vector<std::string>{"Nouveautés"});
}

}  // namespace
}  // namespace zembril
