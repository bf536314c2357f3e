// The news card: a fixed header row over a vertical scroll area of changelog entries.
#include "ui/news_card.h"

#include <imgui.h>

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

RichPiece regular(std::string text, float size, ImU32 colour) {
  return {std::move(text), launcher_font(FontFace::Regular, size), size, colour};
}

float ascent_of(const ImFont* font) {
  return font->Ascent;
}

}  // namespace

std::vector<RichPiece> news_entry_pieces(const NewsEntry& entry) {
  std::vector<RichPiece> pieces;
  if (const auto* heading = std::get_if<Heading>(&entry)) {
    pieces.push_back(regular(heading->title, HEADING_SIZE, ACCENT));
    if (!heading->subtitle.empty())
      pieces.push_back(regular("  " + heading->subtitle, SUBTITLE_SIZE, TEXT_COLOUR));
  } else if (const auto* item = std::get_if<Item>(&entry)) {
    pieces.push_back(regular("\u2022  ", ITEM_SIZE, ACCENT));
    if (!item->label.empty())
      pieces.push_back(regular(item->label + " : ", ITEM_SIZE, LABEL_COLOUR));
    pieces.push_back(regular(item->text, ITEM_SIZE, TEXT_COLOUR));
  } else {
    pieces.push_back(regular(std::get<Paragraph>(entry).text, PARAGRAPH_SIZE, TEXT_COLOUR));
  }
  return pieces;
}

void render_news_entry(const NewsEntry& entry) {
  if (std::holds_alternative<Heading>(entry)) vertical_space(8);
  rich_text_label(news_entry_pieces(entry), ImGui::GetContentRegionAvail().x);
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

void news_card_ui(const LauncherApp& app) {
  news_card_ui(app.news.section);
}
void news_header_ui(const LauncherApp& app) {
  news_header_ui(app.news.section);
}
void show_news_entries(const LauncherApp& app) {
  show_news_entries(app.news.section);
}

}  // namespace zembril
