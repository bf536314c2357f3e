// The news card: a fixed header row over a vertical scroll area of changelog entries.
#include "ui/news_card.h"

#include <imgui.h>

#include <algorithm>

#include "ui/colour.h"
#include "ui/fonts.h"

namespace zembril {
namespace {

constexpr float TITLE_SIZE = 17;
constexpr float SMALL_SIZE = 11;
constexpr float HEADING_SIZE = 15;
constexpr float SUBTITLE_SIZE = 13;
constexpr float ITEM_SIZE = 13.5f;
constexpr float PARAGRAPH_SIZE = 13;
constexpr float HEADING_SPACE = 8;  // above a heading
constexpr float ENTRY_GAP = 2;      // below every entry
constexpr ImU32 LABEL_COLOUR = rgb(238, 238, 238);
constexpr ImU32 TEXT_COLOUR = rgb(168, 168, 168);

void vertical_space(float height) {
  ImGui::Dummy(ImVec2(0.0f, height));
}

RichPiece regular(float size, ImU32 colour, std::string text) {
  return RichPiece{std::move(text), launcher_font(FontFace::Regular, size), size, colour};
}

float ascent_of(const ImFont* font) {
  return font->Ascent;
}

}  // namespace

std::vector<RichPiece> news_entry_pieces(const NewsEntry& entry) {
  std::vector<RichPiece> pieces;
  if (const auto* heading = std::get_if<Heading>(&entry)) {
    pieces.push_back(regular(HEADING_SIZE, ACCENT, heading->title));
    if (!heading->subtitle.empty())
      pieces.push_back(regular(SUBTITLE_SIZE, TEXT_COLOUR, "  " + heading->subtitle));
  } else if (const auto* item = std::get_if<Item>(&entry)) {
    pieces.push_back(regular(ITEM_SIZE, ACCENT, "\u2022  "));
    if (!item->label.empty())
      pieces.push_back(regular(ITEM_SIZE, LABEL_COLOUR, item->label + " : "));
    pieces.push_back(regular(ITEM_SIZE, TEXT_COLOUR, item->text));
  } else {
    pieces.push_back(regular(PARAGRAPH_SIZE, TEXT_COLOUR, std::get<Paragraph>(entry).text));
  }
  return pieces;
}

namespace {

// The space an entry takes in the list, as the items drawn for it advance the cursor.
float entry_height(const NewsLayout::Entry& entry, float spacing) {
  const float above = entry.heading ? HEADING_SPACE + spacing : 0;
  return above + entry.layout.height + spacing + ENTRY_GAP + spacing;
}

void lay_out(const NewsSection& section, std::uint64_t revision, float width, NewsLayout& layout) {
  const ImFont* font = launcher_font(FontFace::Regular, PARAGRAPH_SIZE);
  const std::uint64_t fonts_generation = launcher_fonts_generation();
  if (layout.revision == revision && layout.width == width && layout.font == font &&
      layout.fonts_generation == fonts_generation)
    return;
  layout.fonts_generation = fonts_generation;
  layout.revision = revision;
  layout.width = width;
  layout.font = font;
  layout.entries.clear();
  layout.bottoms.clear();
  note_shown_text(section.title);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  float bottom = 0;
  for (const NewsEntry& entry : section.entries) {
    NewsLayout::Entry& laid = layout.entries.emplace_back();
    laid.pieces = news_entry_pieces(entry);
    // Glyphs the atlas lacks are added before the next frame.
    for (const RichPiece& piece : laid.pieces) note_shown_text(piece.text);
    laid.layout = layout_rich_text(laid.pieces, width, ImGuiTextMetrics{});
    laid.heading = std::holds_alternative<Heading>(entry);
    bottom += entry_height(laid, spacing);
    layout.bottoms.push_back(bottom);
  }
}

// Space for entries that are not drawn, as one item.
void skip(float height, float spacing) {
  if (height > 0) vertical_space(height - spacing);
}

}  // namespace

void show_news_entries(const NewsSection& section, std::uint64_t revision, NewsLayout& layout) {
  lay_out(section, revision, ImGui::GetContentRegionAvail().x, layout);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const float list_top = ImGui::GetCursorPosY();
  const float shown_top = ImGui::GetScrollY() - list_top;
  const float shown_bottom = shown_top + ImGui::GetWindowHeight();
  // The first entry whose bottom is below the top of what shows, and the first one past it.
  const auto& bottoms = layout.bottoms;
  const std::size_t first = std::ranges::upper_bound(bottoms, shown_top) - bottoms.begin();
  std::size_t last = first;
  while (last < bottoms.size() && (last == 0 ? 0 : bottoms[last - 1]) <= shown_bottom) ++last;

  skip(first == 0 ? 0 : bottoms[first - 1], spacing);
  for (std::size_t i = first; i < last; ++i) {
    const NewsLayout::Entry& entry = layout.entries[i];
    if (entry.heading) vertical_space(HEADING_SPACE);
    rich_text_label(entry.pieces, entry.layout);
    vertical_space(ENTRY_GAP);
  }
  if (last < bottoms.size()) skip(bottoms.back() - (last == 0 ? 0 : bottoms[last - 1]), spacing);
}

void news_header_ui(const NewsSection& section) {
  ImFont* title_font = launcher_font(FontFace::Bold, TITLE_SIZE);
  ImFont* small_font = launcher_font(FontFace::Regular, SMALL_SIZE);
  const float row_top = ImGui::GetCursorPosY();

  ImGui::PushFont(title_font);
  ImGui::PushStyleColor(ImGuiCol_Text, ACCENT);
  ImGui::TextUnformatted("Nouveautés");
  ImGui::PopStyleColor();
  ImGui::PopFont();

  // The small title sits on the same baseline as the big one.
  ImGui::SameLine();
  ImGui::SetCursorPosY(row_top + ascent_of(title_font) - ascent_of(small_font));
  ImGui::PushFont(small_font);
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextUnformatted(section.title.data(), section.title.data() + section.title.size());
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

void news_card_ui(const NewsSection& section, std::uint64_t revision, NewsLayout& layout) {
  news_header_ui(section);
  vertical_space(4);
  // Fills the rest of the card; only the entries scroll, the header row stays.
  if (ImGui::BeginChild("news_entries", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground))
    show_news_entries(section, revision, layout);
  ImGui::EndChild();
}

}  // namespace zembril
