// The profile card, top to bottom: preview with its floor shadow, name field and hint, skin
// caption, skin row, note on the expected picture.
#include "ui/profile_card.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>

#include "skin/skin_figure.h"
#include "ui/card.h"
#include "ui/colour.h"
#include "ui/fonts.h"
#include "ui/tab_order.h"

namespace zembril {

namespace {

// The dark theme's warning orange.
constexpr ImU32 WARNING_COLOUR = rgb(255, 143, 0);
constexpr float SMALL_TEXT_SIZE = 11;
constexpr float TURN_SPEED = 0.6f;  // radians per second

// Paints into the window's draw list over a rectangle the caller has already reserved, so nothing
// here moves the layout cursor. The shadow goes first, so the figure or the text lies over it.
void paint_preview(const MainScreenView& view, ImDrawList& painter, ImVec2 min, ImVec2 max) {
  const float cx = (min.x + max.x) / 2;
  const float shadow_y = max.y - 18;
  painter.AddRectFilled(ImVec2(cx - 65, shadow_y - 5), ImVec2(cx + 65, shadow_y + 5),
                        premultiplied(21, 16, 7, 23), 7);

  if (!view.skin_texture) {
    constexpr const char* TEXT = "Aucun skin";
    ImFont* font = launcher_font(FontFace::Regular, 18);
    const ImVec2 size = font->CalcTextSizeA(18, FLT_MAX, 0, TEXT);
    const ImVec2 at(cx - size.x / 2, (min.y + max.y) / 2 - size.y / 2);
    painter.AddText(font, 18, at, ImGui::GetColorU32(ImGuiCol_TextDisabled), TEXT);
    return;
  }
  // The angle comes from view.seconds, not from a step per frame, so the speed does not depend on
  // the frame rate: a full turn takes about 10.5 seconds (2π / 0.6).
  const float yaw = TURN_SPEED * view.seconds;
  paint_skin_model(painter, Vec2{min.x + 10, min.y + 16}, Vec2{max.x - 10, max.y - 16},
                   view.skin_texture->id(), yaw);
}

void wrapped_label(const char* text) {
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
}

}  // namespace

// The preview takes what the rows below leave: they get 150, or 172 while the name hint adds its
// line. With 400 available that gives 250 or 228; with 200 and an invalid name, 28 is raised to
// the floor of 80.
float skin_preview_height(float available_height, bool name_valid) {
  return std::max(available_height - (name_valid ? 150.0f : 172.0f), 80.0f);
}

void profile_card_ui(const MainScreenView& view, PlayerActions& actions, bool name_valid) {
  const ImVec2 available = ImGui::GetContentRegionAvail();
  // The dummy item reserves the preview's space and becomes the last item, whose rectangle the
  // next call reads, so no other item may come between them.
  ImGui::Dummy(ImVec2(available.x, skin_preview_height(available.y, name_valid)));
  paint_preview(view, *ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(),
                ImGui::GetItemRectMax());

  ImGui::Dummy(ImVec2(0, 10));
  section_heading("Nom du joueur");
  ImGui::PushFont(launcher_font(FontFace::Regular, 17));
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  // Tab is the screen's own (tab_order.h), not the toolkit's text-field-only one.
  ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
  // Edits view.name_input in place. name_valid was passed in before this edit, so the hint below
  // follows the caller's value, not the text just typed.
  ImGui::InputText("##player_name", &view.name_input);
  ImGui::PopItemFlag();
  tab_stop(view.buffers.tab_order);
  ImGui::PopFont();
  if (!name_valid) {
    ImGui::PushStyleColor(ImGuiCol_Text, WARNING_COLOUR);
    wrapped_label("De 3 \u00e0 16 caract\u00e8res : lettres, chiffres, _ et -.");
    ImGui::PopStyleColor();
  }

  ImGui::Dummy(ImVec2(0, 10));
  section_heading(view.custom_skin ? "Ton skin" : "Skin par d\u00e9faut");
  skin_buttons_ui(view, actions);

  ImGui::PushFont(launcher_font(FontFace::Regular, SMALL_TEXT_SIZE));
  wrapped_label("Une image PNG de 64 \u00d7 64, \u00e0 la disposition de Zembril.");
  ImGui::PopFont();
}

void skin_buttons_ui(const MainScreenView& view, PlayerActions& actions) {
  TabOrder& tab_order = view.buffers.tab_order;
  // tab_stop records the last item drawn, so it follows the button directly, and choose_skin must
  // not draw an ImGui item of its own in between.
  if (ImGui::Button("Choisir un skin\u2026")) actions.choose_skin();
  tab_stop(tab_order);
  // Read after the first button acted: a fresh choice shows this button in the same frame.
  if (view.custom_skin) {
    ImGui::SameLine();
    if (ImGui::Button("Par d\u00e9faut")) actions.reset_skin();
    tab_stop(tab_order);
  }
}

}  // namespace zembril
