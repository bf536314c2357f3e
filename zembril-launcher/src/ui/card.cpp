// Card frames, the header title and section captions.
#include "ui/card.h"

#include <cfloat>
#include <string>

#include "common/version.h"
#include "ui/colour.h"
#include "ui/fonts.h"

namespace zembril {
namespace {

constexpr ImU32 CARD_FILL = premultiplied(12, 13, 18, 205);
constexpr ImU32 CARD_STROKE = premultiplied(26, 26, 26, 26);
constexpr ImU32 TITLE_SHADOW = premultiplied(0, 0, 0, 150);
constexpr ImU32 VERSION_TEXT = rgb(200, 200, 200);

ImVec2 text_size(ImFont* font, float size, std::string_view text) {
  return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
}

void paint_text(ImDrawList& painter, ImFont* font, float size, ImVec2 at, ImU32 colour,
                std::string_view text) {
  painter.AddText(font, size, at, colour, text.data(), text.data() + text.size());
}

}  // namespace

void begin_card(const char* id, const ScreenRect& rect) {
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  const ImVec2 min(rect.x0, rect.y0), max(rect.x1, rect.y1);
  painter.AddRectFilled(min, max, CARD_FILL, CARD_RADIUS);
  // A 1-point stroke inside the edge. AddRect itself puts the centre line half a point inside
  // the rectangle it is given, so the card's own rectangle gives the edge pixels; the radius is
  // the centre line's, so the stroke's outer rim follows the fill's corners.
  painter.AddRect(min, max, CARD_STROKE, CARD_RADIUS - 0.5f, 0, 1.0f);

  const ScreenRect child = rect.shrunk(CARD_PADDING);
  ImGui::SetCursorScreenPos(ImVec2(child.x0, child.y0));
  ImGui::BeginChild(id, ImVec2(child.width(), child.height()), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                        ImGuiWindowFlags_NoBackground);
  const ScreenRect clip = child.grown(CARD_CLIP_MARGIN);
  ImGui::PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), false);
}

void end_card() {
  ImGui::PopClipRect();
  ImGui::EndChild();
}

void paint_header_title(ImDrawList& painter, const ScreenRect& header) {
  constexpr std::string_view TITLE = "Zembril";
  static const std::string VERSION_LINE = std::string("version ").append(LAUNCHER_VERSION);
  ImFont* title_font = launcher_font(FontFace::Regular, 40);
  ImFont* small_font = launcher_font(FontFace::Regular, 14);

  const float left = header.x0;
  const float centre = (header.y0 + header.y1) / 2;
  const ImVec2 title = text_size(title_font, 40, TITLE);
  // Anchored at the left edge and the vertical centre.
  paint_text(painter, title_font, 40, ImVec2(left + 6, centre + 3 - title.y / 2), TITLE_SHADOW,
             TITLE);
  const ImVec2 title_min(left + 4, centre - title.y / 2);
  paint_text(painter, title_font, 40, title_min, ACCENT, TITLE);
  const float title_right = title_min.x + title.x;
  const float title_bottom = title_min.y + title.y;

  // Anchored at its left edge and bottom.
  const ImVec2 version = text_size(small_font, 14, VERSION_LINE);
  paint_text(painter, small_font, 14, ImVec2(title_right + 12, title_bottom - 8 - version.y),
             VERSION_TEXT, VERSION_LINE);
}

void section_heading(std::string_view text) {
  ImGui::PushFont(launcher_font(FontFace::Bold, 14));
  ImGui::PushStyleColor(ImGuiCol_Text, ACCENT);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

}  // namespace zembril
