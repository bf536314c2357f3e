// The play button: gold, bold text, hand pointer on hover; a click acts only when clickable.
#include "ui/play_button.h"

#include <imgui.h>

#include <cfloat>

#include "ui/colour.h"
#include "ui/fonts.h"

namespace zembril {
namespace {

constexpr ImU32 TEXT = rgb(34, 26, 8);
constexpr ImU32 STROKE = rgb(255, 214, 120);
// The toolkit's hover and press feedback, on the accent: a little lighter, a little darker.
constexpr ImU32 HOVERED = rgb(242, 198, 100);
constexpr ImU32 PRESSED = rgb(212, 162, 58);

}  // namespace

PlayButtonState play_button_state(bool game_running, bool install_in_progress, bool name_valid) {
  PlayButtonState state;
  state.clickable = !game_running && name_valid && !install_in_progress;
  state.text = game_running ? "En jeu…" : install_in_progress ? "Téléchargement…" : "JOUER";
  return state;
}

bool play_button_ui(const ScreenRect& rect, const PlayButtonState& state) {
  ImGui::SetCursorScreenPos(ImVec2(rect.x0, rect.y0));
  ImGui::PushStyleColor(ImGuiCol_Button, ACCENT);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, HOVERED);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, PRESSED);
  ImGui::PushStyleColor(ImGuiCol_Border, STROKE);
  ImGui::PushStyleColor(ImGuiCol_BorderShadow, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 14);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2);
  // One widget id whatever the text, so a press survives a change of text.
  const bool clicked = ImGui::Button("###play", ImVec2(rect.width(), rect.height()));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(5);
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

  // The text is painted centred and unclipped: "Téléchargement…" at 30 points is a little wider
  // than the button and may reach past its edges rather than be cut.
  ImFont* font = launcher_font(FontFace::Bold, 30);
  const char* begin = state.text.data();
  const char* end = begin + state.text.size();
  const ImVec2 size = font->CalcTextSizeA(30, FLT_MAX, 0, begin, end);
  const ImVec2 at((rect.x0 + rect.x1 - size.x) / 2, (rect.y0 + rect.y1 - size.y) / 2);
  ImGui::GetWindowDrawList()->AddText(font, 30, at, TEXT, begin, end);
  return clicked && state.clickable;
}

}  // namespace zembril
