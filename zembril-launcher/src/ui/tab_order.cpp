// The toolkit's own Tab only moves between text fields within one window, and its Return only
// enters text fields; the launcher's screen wants every control reachable and activatable, so
// the order is kept here and the toolkit's focus, focus mark and activation do the rest.
#include "ui/tab_order.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace zembril {
namespace {

bool pressed(ImGuiKey key, bool repeat) {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat);
}

}  // namespace

void begin_tab_order(TabOrder& order) {
  order.stops.clear();
  order.editing_at_start = ImGui::GetActiveID() != 0;
}

void tab_stop(TabOrder& order) {
  const ImGuiContext& g = *GImGui;
  if (g.LastItemData.ID == 0) return;
  order.stops.push_back({g.LastItemData.ID, g.CurrentWindow,
                         (g.LastItemData.InFlags & ImGuiItemFlags_Inputable) != 0});
}

void end_tab_order(TabOrder& order) {
  ImGuiContext& g = *GImGui;
  const ImGuiIO& io = g.IO;
  // An open popup (the version list) keeps its own keys: arrows, Space, Escape.
  if (order.stops.empty() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return;
  const auto& stops = order.stops;
  // The toolkit gives a window a focused item of its own, unmarked, before any key was pressed:
  // only a marked focus counts as where the player is.
  const auto current =
      g.NavDisableHighlight
          ? stops.end()
          : std::ranges::find_if(stops, [&](const TabStop& stop) { return stop.id == g.NavId; });

  if (pressed(ImGuiKey_Tab, true) && !io.KeyCtrl && !io.KeyAlt) {
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t next = 0;
    if (current == stops.end()) {
      next = io.KeyShift ? count - 1 : 0;
    } else {
      next = (current - stops.begin() + (io.KeyShift ? count - 1 : 1)) % count;
    }
    // Leaving a text field keeps what was typed.
    if (g.ActiveId != 0) ImGui::ClearActiveID();
    const TabStop& stop = stops[static_cast<std::size_t>(next)];
    ImGui::FocusWindow(stop.window);
    ImGui::SetFocusID(stop.id, stop.window);
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
    // From the keyboard: a text field then takes the typing at once, its text selected.
    g.NavInputSource = ImGuiInputSource_Keyboard;
    if (stop.text_field) ImGui::ActivateItem(stop.id);
    return;
  }
  // Return in a text field ends the editing there and nothing more.
  const bool enter = pressed(ImGuiKey_Enter, false) || pressed(ImGuiKey_KeyPadEnter, false);
  if (enter && !order.editing_at_start && current != stops.end() && !current->text_field) {
    g.NavInputSource = ImGuiInputSource_Keyboard;
    ImGui::ActivateItem(current->id);
  }
}

}  // namespace zembril
