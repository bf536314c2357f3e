// The news card: a fixed header row over a vertical scroll area of changelog entries.
#include "ui/news_card.h"

#include <imgui.h>

#include <span>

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
constexpr ImU32 LABEL_COLOUR = rgb(238, 238, 238);
constexpr ImU32 TEXT_COLOUR = rgb(168, 168, 168);

void vertical_space(float height) {
  ImGui::Dummy(ImVec2(0.0f, height));
}

// Sets the next piece of `into` from `at`, growing the vector only when it is too short, so
// the texts of pieces already there keep their buffers.
std::string& regular(std::vector<RichPiece>& into, std::size_t& at, float size, ImU32 colour) {
  if (at == into.size()) into.emplace_back();
  RichPiece& piece = into[at++];
  piece.font = launcher_font(FontFace::Regular, size);
  piece.size = size;
  piece.colour = colour;
  return piece.text;
}

float ascent_of(const ImFont* font) {
  return font->Ascent;
}

}  // namespace

std::size_t news_entry_pieces_into(const NewsEntry& entry, std::vector<RichPiece>& into) {
  std::size_t count = 0;
  if (const auto* heading = std::get_if<Heading>(&entry)) {
    regular(into, count, HEADING_SIZE, ACCENT).assign(heading->title);
    if (!heading->subtitle.empty())
      regular(into, count, SUBTITLE_SIZE, TEXT_COLOUR).assign("  ").append(heading->subtitle);
  } else if (const auto* item = std::get_if<Item>(&entry)) {
    regular(into, count, ITEM_SIZE, ACCENT).assign("\u2022  ");
    if (!item->label.empty())
      regular(into, count, ITEM_SIZE, LABEL_COLOUR).assign(item->label).append(" : ");
    regular(into, count, ITEM_SIZE, TEXT_COLOUR).assign(item->text);
  } else {
    regular(into, count, PARAGRAPH_SIZE, TEXT_COLOUR).assign(std::get<Paragraph>(entry).text);
  }
  return count;
}

std::vector<RichPiece> news_entry_pieces(const NewsEntry& entry) {
  std::vector<RichPiece> pieces;
  pieces.resize(news_entry_pieces_into(entry, pieces));
  return pieces;
}

void render_news_entry(const NewsEntry& entry) {
  if (std::holds_alternative<Heading>(entry)) vertical_space(8);
  // Reused from entry to entry and frame to frame (UI thread only), so that steady frames
  // allocate nothing.
  thread_local std::vector<RichPiece> pieces;
  const std::size_t count = news_entry_pieces_into(entry, pieces);
  rich_text_label(std::span<const RichPiece>(pieces).first(count),
                  ImGui::GetContentRegionAvail().x);
  vertical_space(2);
}

void show_news_entries(const NewsSection& section) {
  for (const NewsEntry& entry : section.entries) render_news_entry(entry);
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

void news_card_ui(const NewsSection& section) {
  news_header_ui(section);
  vertical_space(4);
  // Fills the rest of the card; only the entries scroll, the header row stays.
  if (ImGui::BeginChild("news_entries", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground))
    show_news_entries(section);
  ImGui::EndChild();
}

}  // namespace zembril
