// The launcher settings and their file launcher.toml in the home directory.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zembril::profile {

struct LauncherSettings {
  bool console = false;                // show the game's console window
  std::optional<std::string> version;  // the chosen version; absent plays the newest

  static std::expected<LauncherSettings, std::string> parse(std::string_view text);
  std::string serialize() const;
  bool operator==(const LauncherSettings&) const = default;
};

// Never fails: a missing, unreadable or invalid file gives the defaults.
LauncherSettings load_settings(const std::filesystem::path& home);
// Creates the home directory when needed and writes the file whole.
std::expected<void, std::string> save_settings(const LauncherSettings& settings,
                                               const std::filesystem::path& home);

}  // namespace zembril::profile
