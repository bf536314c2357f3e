// The settings card: every change of the settings is saved to launcher.toml in the frame it
// is made, at most once per frame.
#include "ui/settings_card.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <variant>

#include "ui/card.h"
#include "ui/fitted_text.h"
#include "ui/fonts.h"
#include "ui/tab_order.h"

namespace zembril {
namespace {

constexpr std::string_view IDENTITY_TOOLTIP =
    "Elle te reconnaît sur les serveurs, sans compte. Sa clé secrète reste sur ce PC.";
constexpr float COMBO_WIDTH = 200;
constexpr float MEBIBYTE = 1024.0f * 1024.0f;

void label(std::string_view text) {
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// A selectable entry on the chosen version: highlighted when it holds the current value;
// a click on an entry of another value assigns it and raises the change flag.
void selectable_value(VersionRowData& row, const std::optional<std::string>& value,
                      const std::string& text) {
  const bool selected = row.chosen == value;
  ImGui::PushID(value ? value->c_str() : "");
  if (ImGui::Selectable(text.c_str(), selected) && !selected) {
    row.chosen = value;
    row.changed = true;
  }
  ImGui::PopID();
}

void append_one_decimal(std::string& out, float value) {
  char digits[64];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  out.append(digits, written.ptr);
}

}  // namespace

float progress_line(const InstallProgress& job, std::string& text) {
  const float downloaded = static_cast<float>(job.downloaded);
  const float total = static_cast<float>(job.total);
  text.assign("Téléchargement de la ");
  text += job.version;
  text += " : ";
  append_one_decimal(text, downloaded / MEBIBYTE);
  text += " / ";
  append_one_decimal(text, total / MEBIBYTE);
  text += " Mo";
  return downloaded / std::max(total, 1.0f);
}

void identity_row_ui(const std::string& short_id) {
  section_heading("Identité");
  ImGui::SameLine();
  if (short_id.empty()) {
    label("aucune");
    return;
  }
  ImGui::PushFont(launcher_font(FontFace::Mono, 14));
  label(short_id);
  ImGui::PopFont();
  if (ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    label(IDENTITY_TOOLTIP);
    ImGui::EndTooltip();
  }
}

void version_row_ui(VersionRowData& row) {
  section_heading("Version");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(COMBO_WIDTH);
  if (ImGui::BeginCombo("##version", row.menu.shown_text.c_str())) {
    version_combo_list(row);
    ImGui::EndCombo();
  }
}

void version_combo_list(VersionRowData& row) {
  selectable_value(row, std::nullopt, row.menu.latest_label);
  for (std::size_t i = 0; i < row.menu.merged.size(); ++i)
    selectable_value(row, row.menu.merged[i], row.menu.labels[i]);
}

void settings_card_ui(const MainScreenView& view, PlayerActions& actions) {
  identity_row_ui(view.identity_short_id);

  bool changed = false;
  VersionRowData row{view.versions, view.settings.version, changed};
  version_row_ui(row);
  MainScreenBuffers& buffers = view.buffers;
  tab_stop(buffers.tab_order);  // the combo box, the row's last item
  if (ImGui::Checkbox("Afficher la console du jeu", &view.settings.console)) changed = true;
  tab_stop(buffers.tab_order);
  // Saved in the frame of the change, at most once per frame; a failure shows below at once.
  if (changed) actions.save_settings();

  // The install slot stays locked while its line is drawn, so the line shows one consistent job.
  // The line has the room left in the card (one line at the window's usual sizes): what does not
  // fit ends in "…", and the whole text shows on hover.
  const auto job = view.install_slot.lock();
  if (job->has_value()) {
    const float fraction = progress_line(**job, buffers.progress_text);
    const float text_width =
        ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().FramePadding.x;
    const bool whole = fit_text_lines(buffers.shown_line, ImGui::GetFont(), ImGui::GetFontSize(),
                                      buffers.progress_text, text_width, 1);
    ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(-FLT_MIN, 0),
                       buffers.shown_line.c_str());
    if (!whole && ImGui::IsItemHovered()) whole_text_tooltip(buffers.progress_text);
  } else if (!view.status.empty()) {
    fitted_label(buffers.shown_line, view.status);
  }
}

}  // namespace zembril
