// The settings card: identity, version choice, console option, and the progress or status line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/launcher_app.h"
#include "versions/install_progress.h"
#include "zembril/profile/identity.h"

namespace zembril {

// The "_into" forms write the same text into a caller's string and reuse its buffer.

// "{} (installée)" when the name is, byte for byte, an installed name or the sibling version;
// else the bare name.
std::string version_label(std::string_view name, const std::vector<std::string>& installed,
                          std::optional<std::string_view> sibling_version);
void version_label_into(std::string& out, std::string_view name,
                        const std::vector<std::string>& installed,
                        std::optional<std::string_view> sibling_version);

// The entry that stands for "the newest version" (no version chosen).
std::string latest_version_label(const std::vector<std::string>& merged, bool release_list_loading);
void latest_version_label_into(std::string& out, const std::vector<std::string>& merged,
                               bool release_list_loading);

// What the combo box shows while closed.
std::string selected_version_text(const std::optional<std::string>& chosen,
                                  const std::string& latest_label,
                                  const std::vector<std::string>& installed,
                                  std::optional<std::string_view> sibling_version);
void selected_version_text_into(std::string& out, const std::optional<std::string>& chosen,
                                const std::string& latest_label,
                                const std::vector<std::string>& installed,
                                std::optional<std::string_view> sibling_version);

// The download's progress bar: fraction (not yet clamped) and its text.
struct ProgressLine {
  float fraction = 0;
  std::string text;
};
ProgressLine progress_line(const InstallProgress& job);
// The same text written into `text`, reusing its buffer; returns the fraction (not clamped).
float progress_line_into(std::string& text, const InstallProgress& job);

// What the version row reads and changes in one frame.
struct VersionRowData {
  std::string selected_text;
  std::string latest_label;
  bool& changed;
  std::optional<std::string>& chosen;
  const std::vector<std::string>& merged;
  const std::vector<std::string>& installed;
  std::optional<std::string_view> sibling_version;
};

void identity_row_ui(const std::optional<profile::Identity>& identity);
void version_row_ui(VersionRowData& row);
// The contents of the open combo box.
void version_combo_list(VersionRowData& row);

// Drawn inside the settings card's child area.
void settings_card_ui(LauncherApp& app);

}  // namespace zembril
