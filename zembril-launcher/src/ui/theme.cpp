// The launcher's look: ImGui's dark colours with the launcher's fills and selection accent.
#include "ui/theme.h"

#include <imgui.h>

#include "ui/colour.h"

namespace zembril {

void apply_launcher_theme(ImGuiStyle& style) {
  ImGui::StyleColorsDark(&style);
  const ImVec4 fill = ImGui::ColorConvertU32ToFloat4(PANEL_FILL);
  style.Colors[ImGuiCol_WindowBg] = fill;  // panels are ImGui windows
  style.Colors[ImGuiCol_PopupBg] = fill;   // combo popups and tooltips are the floating windows
  // Selection: the accent at alpha 153. Header is the fill of a selected selectable; the hover
  // and press colours stay dark.
  const ImVec4 selection =
      ImGui::ColorConvertU32ToFloat4((ACCENT & ~IM_COL32_A_MASK) | IM_COL32(0, 0, 0, 153));
  style.Colors[ImGuiCol_TextSelectedBg] = selection;
  style.Colors[ImGuiCol_Header] = selection;
}

}  // namespace zembril
