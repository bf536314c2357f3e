// The launcher's look: the toolkit's dark theme with the launcher's fills and accent.
#pragma once

struct ImGuiStyle;

namespace zembril {

void apply_launcher_theme(ImGuiStyle& style);

}  // namespace zembril
