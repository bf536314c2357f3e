// The settings card's version choices: the merged version list and the texts the combo box
// shows, made again only when what they are made from changes, never per frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "versions/release_list_state.h"

namespace zembril {

// "{} (installée)" when the name is, byte for byte, an installed name or the sibling version;
// else the bare name.
std::string version_label(std::string_view name, const std::vector<std::string>& installed,
                          std::optional<std::string_view> sibling_version);

// The entry that stands for "the newest version" (no version chosen).
std::string latest_version_label(const std::vector<std::string>& merged, bool release_list_loading);

// What the combo box shows while closed.
std::string selected_version_text(const std::optional<std::string>& chosen,
                                  const std::string& latest_label,
                                  const std::vector<std::string>& installed,
                                  std::optional<std::string_view> sibling_version);

struct VersionMenu {
  std::vector<std::string> merged;  // releases, installed and sibling, newest first
  std::vector<std::string> labels;  // the popup's entry for each merged name
  std::string latest_label;

  // What the closed box shows for `shown_for`: no longer than what can fit in the box, so a
  // long name costs nothing per frame.
  std::optional<std::string> shown_for;
  std::string shown_text;

  // What the texts were made from.
  SharedReleaseList releases;
  bool loading = false;
  std::vector<std::string> installed;
  std::optional<std::string_view> sibling_version;
};

// Makes the list and its labels again when the releases (by identity), the loading state, the
// installed versions or the sibling changed, and the closed box's text when the choice changed.
void refresh_version_menu(VersionMenu& menu, const SharedReleaseList& releases, bool loading,
                          const std::vector<std::string>& installed,
                          std::optional<std::string_view> sibling_version,
                          const std::optional<std::string>& chosen);

}  // namespace zembril
