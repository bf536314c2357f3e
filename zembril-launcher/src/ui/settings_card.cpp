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
#include "versions/release_list_snapshot.h"
#include "versions/version_rules.h"
#include "zembril/profile/settings.h"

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

void version_label_into(std::string& out, std::string_view name,
                        const std::vector<std::string>& installed,
                        std::optional<std::string_view> sibling_version) {
  const bool is_installed = std::ranges::find(installed, name) != installed.end() ||
                            (sibling_version && *sibling_version == name);
  out.assign(name);
  if (is_installed) out += " (installée)";
}

std::string version_label(std::string_view name, const std::vector<std::string>& installed,
                          std::optional<std::string_view> sibling_version) {
  std::string text;
  version_label_into(text, name, installed, sibling_version);
  return text;
}

void latest_version_label_into(std::string& out, const std::vector<std::string>& merged,
                               bool release_list_loading) {
  out.assign("Dernière version");
  if (merged.empty()) return;
  out += " (";
  out += merged.front();
  out += release_list_loading ? ", recherche…)" : ")";
}

std::string latest_version_label(const std::vector<std::string>& merged,
                                 bool release_list_loading) {
  std::string text;
  latest_version_label_into(text, merged, release_list_loading);
  return text;
}

void selected_version_text_into(std::string& out, const std::optional<std::string>& chosen,
                                const std::string& latest_label,
                                const std::vector<std::string>& installed,
                                std::optional<std::string_view> sibling_version) {
  if (!chosen) {
    out.assign(latest_label);
  } else {
    version_label_into(out, *chosen, installed, sibling_version);
  }
}

std::string selected_version_text(const std::optional<std::string>& chosen,
                                  const std::string& latest_label,
                                  const std::vector<std::string>& installed,
                                  std::optional<std::string_view> sibling_version) {
  std::string text;
  selected_version_text_into(text, chosen, latest_label, installed, sibling_version);
  return text;
}

float progress_line_into(std::string& text, const InstallProgress& job) {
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

ProgressLine progress_line(const InstallProgress& job) {
  ProgressLine line;
  line.fraction = progress_line_into(line.text, job);
  return line;
}

void identity_row_ui(const std::optional<profile::Identity>& identity) {
  section_heading("Identité");
  ImGui::SameLine();
  if (!identity) {
    label("aucune");
    return;
  }
  const std::string short_id = profile::identity_short_id(*identity);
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
  if (ImGui::BeginCombo("##version", row.selected_text.c_str())) {
    version_combo_list(row);
    ImGui::EndCombo();
  }
}

void version_combo_list(VersionRowData& row) {
  selectable_value(row, std::nullopt, row.latest_label);
  // One label buffer for every entry; the popup is drawn on the UI thread only.
  thread_local std::string text;
  for (const std::string& name : row.merged) {
    version_label_into(text, name, row.installed, row.sibling_version);
    selectable_value(row, name, text);
  }
}

void settings_card_ui(LauncherApp& app) {
  identity_row_ui(app.identity);

  // Version data, made anew every frame into buffers that keep their capacity.
  MainScreenBuffers& buffers = app.screen_buffers;
  const std::optional<std::string_view> sibling = sibling_version(app.sibling_game);
  release_list_snapshot_into(app.release_slot, buffers.releases);
  merged_version_list_into(buffers.releases, app.installed, sibling, buffers.merged);
  const bool loading = std::holds_alternative<ReleasesLoading>(*app.release_slot.lock());

  bool changed = false;
  latest_version_label_into(buffers.latest_label, buffers.merged, loading);
  selected_version_text_into(buffers.selected_text, app.settings.version, buffers.latest_label,
                             app.installed, sibling);
  // The row owns its two texts; they are lent to it and taken back, buffers and all.
  VersionRowData row{std::move(buffers.selected_text),
                     std::move(buffers.latest_label),
                     changed,
                     app.settings.version,
                     buffers.merged,
                     app.installed,
                     sibling};
  version_row_ui(row);
  tab_stop(buffers.tab_order);  // the combo box, the row's last item
  buffers.selected_text = std::move(row.selected_text);
  buffers.latest_label = std::move(row.latest_label);

  if (ImGui::Checkbox("Afficher la console du jeu", &app.settings.console)) changed = true;
  tab_stop(buffers.tab_order);

  if (changed) {
    if (auto saved = profile::save_settings(app.settings, app.home); !saved) {
      app.status = "Impossible d'enregistrer les réglages : " + saved.error();
    }
  }

  // The install slot stays locked while its line is drawn, so the line shows one consistent job.
  // The line has the room left in the card (one line at the window's usual sizes): what does not
  // fit ends in "…", and the whole text shows on hover.
  const auto job = app.install_slot.lock();
  if (job->has_value()) {
    const float fraction = progress_line_into(buffers.progress_text, **job);
    const float text_width =
        ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().FramePadding.x;
    const bool whole = fit_text_lines(buffers.shown_line, ImGui::GetFont(), ImGui::GetFontSize(),
                                      buffers.progress_text, text_width, 1);
    ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(-FLT_MIN, 0),
                       buffers.shown_line.c_str());
    if (!whole && ImGui::IsItemHovered()) whole_text_tooltip(buffers.progress_text);
  } else if (!app.status.empty()) {
    fitted_label(buffers.shown_line, app.status);
  }
}

}  // namespace zembril
