// The settings card: identity, version choice, console option, and the progress or status line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/main_screen_view.h"
#include "ui/version_menu.h"
#include "versions/install_progress.h"

namespace zembril {

// The download's progress bar: writes its text into `text` (a buffer kept for its capacity) and
// gives the fraction, not yet clamped.
float progress_line(const InstallProgress& job, std::string& text);

// What the version row reads and changes in one frame.
struct VersionRowData {
  const VersionMenu& menu;
  std::optional<std::string>& chosen;
  bool& changed;
};

// The short id of the identity; empty: none.
void identity_row_ui(const std::string& short_id);
void version_row_ui(VersionRowData& row);
// The contents of the open combo box.
void version_combo_list(VersionRowData& row);

// Drawn inside the settings card's child area.
void settings_card_ui(const MainScreenView& view, PlayerActions& actions);

}  // namespace zembril
