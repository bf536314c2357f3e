// Fitting a text into lines with the toolkit's own word wrapping, so what is shown is what the
// toolkit would draw wrapped, only cut where the room ends.
#include "ui/fitted_text.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace zembril {
namespace {

constexpr std::string_view ELLIPSIS = "\u2026";
constexpr float TOOLTIP_WIDTH = 360;

bool blank(char c) {
  return c == ' ' || c == '\t';
}

// Where the line starting at `begin` ends when wrapped at `width`: never before one character,
// never past a line break.
const char* wrap_end(ImFont* font, float scale, const char* begin, const char* end, float width) {
  const char* line_end = std::find(begin, end, '\n');
  const char* wrapped = font->CalcWordWrapPositionA(scale, begin, line_end, width);
  if (wrapped <= begin && begin < line_end) {
    // Not even one character fits: take one whole UTF-8 character all the same.
    wrapped = begin + 1;
    while (wrapped < line_end && (static_cast<unsigned char>(*wrapped) & 0xC0) == 0x80) ++wrapped;
  }
  return wrapped;
}

// Past the blanks and the one line break where a wrapped line ended.
const char* next_line(const char* at, const char* end) {
  while (at < end && blank(*at)) ++at;
  if (at < end && *at == '\n') ++at;
  return at;
}

const char* trim_back(const char* begin, const char* at) {
  while (at > begin && blank(at[-1])) --at;
  return at;
}

}  // namespace

bool fit_text_lines(std::string& out, ImFont* font, float size, std::string_view text, float width,
                    int max_lines) {
  out.clear();
  const float scale = size / font->FontSize;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (int line = 0; at < end; ++line) {
    if (line > 0) out += '\n';
    const char* line_end = wrap_end(font, scale, at, end, width);
    const char* after = next_line(line_end, end);
    if (line + 1 < std::max(max_lines, 1) || after >= end) {
      out.append(at, trim_back(at, line_end));
      at = after;
      continue;
    }
    // The last line that fits, with text still to come: room for the ellipsis after it.
    const float ellipsis =
        font->CalcTextSizeA(size, FLT_MAX, 0, ELLIPSIS.data(), ELLIPSIS.data() + ELLIPSIS.size()).x;
    const char* cut = font->CalcWordWrapPositionA(scale, at, line_end, width - ellipsis);
    out.append(at, trim_back(at, cut));
    out += ELLIPSIS;
    return false;
  }
  return true;
}

void fitted_label(std::string& buffer, std::string_view text) {
  const ImVec2 room = ImGui::GetContentRegionAvail();
  const float line_height = ImGui::GetFontSize();
  const int lines = static_cast<int>(room.y / line_height);
  const bool whole = fit_text_lines(buffer, ImGui::GetFont(), line_height, text, room.x, lines);
  ImGui::TextUnformatted(buffer.data(), buffer.data() + buffer.size());
  if (!whole && ImGui::IsItemHovered()) whole_text_tooltip(text);
}

void whole_text_tooltip(std::string_view text) {
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + TOOLTIP_WIDTH);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

}  // namespace zembril
