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

constexpr ImU32 GREY = rgb(168, 168, 168);
constexpr ScreenRect NEWS_RECT{326, 80, 740, 346};  // the news card at the minimum window size

void draw_news_card(const NewsSection& section) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  card("news_card", NEWS_RECT, [&] { news_card_ui(section); });
  ImGui::End();
}

const ImDrawList* entries_draw_list(const ImDrawData& data) {
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList* list = data.CmdLists[i];
    if (list->_OwnerName != nullptr && std::strstr(list->_OwnerName, "news_entries") != nullptr)
      return list;
  }
  return nullptr;
}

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
    const auto pieces = news_entry_pieces(c.entry);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].text, c.pieces[i].text);
      EXPECT_FLOAT_EQ(pieces[i].size, c.pieces[i].size);
      EXPECT_EQ(pieces[i].colour, c.pieces[i].colour);
      EXPECT_NE(pieces[i].font, nullptr);
    }
  }
}

TEST(NewsCard, PiecesWrittenIntoAReusedListMatchFreshOnes) {
  test::ImGuiHarness harness;
  const NewsEntry entries[] = {Item{"Nouveau", "un texte assez long pour le tas"},
                               Paragraph{"Bon jeu !"}, Heading{"Survivre", "la faim"},
                               Item{"", "texte"}};
  std::vector<RichPiece> reused;
  for (int pass = 0; pass < 2; ++pass) {
    for (const NewsEntry& entry : entries) {
      const auto fresh = news_entry_pieces(entry);
      ASSERT_EQ(news_entry_pieces_into(entry, reused), fresh.size());
      for (std::size_t i = 0; i < fresh.size(); ++i) {
        SCOPED_TRACE(fresh[i].text);
        EXPECT_EQ(reused[i].text, fresh[i].text);
        EXPECT_EQ(reused[i].font, fresh[i].font);
        EXPECT_FLOAT_EQ(reused[i].size, fresh[i].size);
        EXPECT_EQ(reused[i].colour, fresh[i].colour);
      }
    }
  }
}

TEST(NewsCard, RealFontLayoutsStayWithinTheWidth) {
  test::ImGuiHarness harness;
  harness.frame([] {
    const NewsSection section = news_section_for_version(BUILTIN_NOTES, "1.0.0");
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
  harness.frames(2, [&] { draw_news_card(section); });

  // Every word is drawn whole (none cut off by the clip) and no glyph passes the right edge.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(harness.drew_text("mot" + std::to_string(i))) << i;
  const ImDrawList* list = entries_draw_list(harness.draw_data());
  ASSERT_NE(list, nullptr);
  float right = 0, top = 1e9f, bottom = 0;
  for (const ImDrawVert& v : list->VtxBuffer) {
    right = std::max(right, v.pos.x);
    top = std::min(top, v.pos.y);
    bottom = std::max(bottom, v.pos.y);
  }
  EXPECT_LE(right, NEWS_RECT.x1 - 16 + 0.5f);
  EXPECT_GT(bottom - top, 13.5f * 3) << "the item wraps onto several rows";
}

TEST(NewsCard, LongSectionScrollsUnderAFixedHeader) {
  test::ImGuiHarness harness(760, 500);
  NewsSection section{"1.2 — beaucoup", {}};
  for (int i = 0; i < 40; ++i) section.entries.push_back(Paragraph{"ligne" + std::to_string(i)});
  const auto draw = [&] { draw_news_card(section); };
  harness.frames(2, draw);
  EXPECT_TRUE(harness.drew_text("Nouveautés"));
  EXPECT_TRUE(harness.drew_text("1.2—beaucoup"));
  EXPECT_TRUE(harness.drew_text("ligne0"));
  EXPECT_FALSE(harness.drew_text("ligne39"));

  harness.mouse_move(ImVec2(500, 250));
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
  harness.frames(2, [&] { draw_news_card(NewsSection{}); });
  EXPECT_TRUE(harness.drew_text("Nouveautés"));
  EXPECT_EQ(harness.text_runs(), std::vector<std::string>{"Nouveautés"});
}

}  // namespace
}  // namespace zembril
