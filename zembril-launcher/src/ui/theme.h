// The launcher's look: the toolkit's dark theme with the launcher's fills and accent.
#pragma once

#include "ui/colour.h"

struct ImGuiStyle;

namespace zembril {

void apply_launcher_theme(ImGuiStyle& style);

// ImGui has no link colour of its own: links are drawn in this one.
inline constexpr ImU32 HYPERLINK_COLOUR = ACCENT;

}  // namespace zembril
