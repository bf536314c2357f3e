// The play button: gold, bold text, hand pointer on hover; a click acts only when clickable.
#include "ui/play_button.h"

#include <imgui.h>

#include <algorithm>
#include <array>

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
  state.text = game_running          ? "En jeu…"
               : install_in_progress ? "Téléchargement…"
                                     : "JOUER";
  return state;
}

bool play_button_ui(const ScreenRect& rect, const PlayButtonState& state) {
  // "###play" keeps one widget id whatever the text, so a press survives a change of text.
  std::array<char, 64> label{};
  const std::size_t n = std::min(state.text.size(), label.size() - 10);
  std::copy_n(state.text.data(), n, label.data());
  std::copy_n("###play", 8, label.data() + n);

  ImGui::SetCursorScreenPos(ImVec2(rect.x0, rect.y0));
  ImGui::PushFont(launcher_font(FontFace::Bold, 30));
  ImGui::PushStyleColor(ImGuiCol_Text, TEXT);
  ImGui::PushStyleColor(ImGuiCol_Button, ACCENT);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, HOVERED);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, PRESSED);
  ImGui::PushStyleColor(ImGuiCol_Border, STROKE);
  ImGui::PushStyleColor(ImGuiCol_BorderShadow, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 14);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2);
  const bool clicked = ImGui::Button(label.data(), ImVec2(rect.width(), rect.height()));
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(6);
  ImGui::PopFont();
  return clicked && state.clickable;
}

}  // namespace zembril
