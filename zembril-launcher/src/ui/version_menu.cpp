// The version choices of the settings card and their texts.
#include "ui/version_menu.h"

#include <algorithm>

#include "versions/version_rules.h"

namespace zembril {
namespace {

// The closed box is 200 points wide: no glyph of its fonts is narrow enough for more than this
// many to show, so the rest is cut before the toolkit measures it.
constexpr std::size_t SHOWN_TEXT_LIMIT = 256;

std::string cut_to_shown_limit(std::string text) {
  if (text.size() <= SHOWN_TEXT_LIMIT) return text;
  // text[end] is the first byte dropped; while it is a continuation byte, the cut moves back
  // towards its lead byte. An "é" at bytes 255 and 256 is dropped whole, leaving 255 bytes.
  std::size_t end = SHOWN_TEXT_LIMIT;
  // Never cut inside a UTF-8 sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

std::string version_label(std::string_view name, const std::vector<std::string>& installed,
                          std::optional<std::string_view> sibling_version) {
  const bool is_installed = std::ranges::find(installed, name) != installed.end() ||
                            (sibling_version && *sibling_version == name);
  std::string text(name);
  if (is_installed) text += " (installée)";
  return text;
}

// An empty list gives the bare label, even while loading. Otherwise the front entry is named, for
// example "Dernière version (1.4.0, recherche…)" during loading.
std::string latest_version_label(const std::vector<std::string>& merged,
                                 bool release_list_loading) {
  std::string text = "Dernière version";
  if (merged.empty()) return text;
  text += " (";
  text += merged.front();
  text += release_list_loading ? ", recherche…)" : ")";
  return text;
}

std::string selected_version_text(const std::optional<std::string>& chosen,
                                  const std::string& latest_label,
                                  const std::vector<std::string>& installed,
                                  std::optional<std::string_view> sibling_version) {
  if (!chosen) return latest_label;
  return version_label(*chosen, installed, sibling_version);
}

// releases is dereferenced whenever the list is rebuilt, so it must not be null then.
// sibling_version is stored as a view and compared on the next call, so its text must live as long
// as the menu is refreshed.
void refresh_version_menu(VersionMenu& menu, const SharedReleaseList& releases, bool loading,
                          const std::vector<std::string>& installed,
                          std::optional<std::string_view> sibling_version,
                          const std::optional<std::string>& chosen) {
  const bool list_changed = menu.releases != releases || menu.loading != loading ||
                            menu.installed != installed || menu.sibling_version != sibling_version;
  if (list_changed) {
    menu.releases = releases;
    menu.loading = loading;
    menu.installed = installed;
    menu.sibling_version = sibling_version;
    menu.merged = merged_version_list(*releases, installed, sibling_version);
    // Kept index for index with merged: the combo list shows labels[i] for merged[i].
    menu.labels.clear();
    menu.labels.reserve(menu.merged.size());
    for (const std::string& name : menu.merged)
      menu.labels.push_back(version_label(name, installed, sibling_version));
    menu.latest_label = latest_version_label(menu.merged, loading);
  }
  // The closed box's text also depends on the labels, so a changed list renews it even for the
  // same choice. An empty text counts as not made yet, since a new menu's shown_for already equals
  // "no version chosen".
  if (list_changed || menu.shown_for != chosen || menu.shown_text.empty()) {
    menu.shown_for = chosen;
    menu.shown_text = cut_to_shown_limit(
        selected_version_text(chosen, menu.latest_label, installed, sibling_version));
  }
}

}  // namespace zembril
