// The launcher settings: reading and writing launcher.toml in the home directory.
#include "zembril/profile/settings.h"

#include "file_io.h"
#include "toml_text.h"

namespace zembril::profile {

namespace {

constexpr std::string_view FILE_NAME = "launcher.toml";

// The text of the file, and whether every field could be stored as it is.
bool write_settings(const LauncherSettings& settings, std::string& out) {
  detail::append_toml_bool_line("console", settings.console, out);
  if (settings.version) return detail::append_toml_string_line("version", *settings.version, out);
  return true;
}

}  // namespace

std::expected<LauncherSettings, std::string> LauncherSettings::parse(std::string_view text) {
  auto table = detail::parse_toml(text);
  if (!table) return std::unexpected("not a valid TOML document");
  LauncherSettings settings;
  for (const auto& [key, value] : *table) {
    if (key.str() == "console") {
      const auto* flag = value.as_boolean();
      if (!flag) return std::unexpected("console is not a boolean");
      settings.console = flag->get();
    } else if (key.str() == "version") {
      const auto* version = value.as_string();
      if (!version) return std::unexpected("version is not a string");
      settings.version = version->get();
    }
  }
  return settings;
}

std::string LauncherSettings::serialize() const {
  std::string out;
  write_settings(*this, out);
  return out;
}

LauncherSettings load_settings(const std::filesystem::path& home) {
  const auto text = detail::read_utf8_file(home / FILE_NAME);
  if (!text) return {};
  return LauncherSettings::parse(*text).value_or(LauncherSettings{});
}

std::expected<void, std::string> save_settings(const LauncherSettings& settings,
                                               const std::filesystem::path& home) {
  // Built first: a text that cannot be stored leaves the disk untouched.
  std::string text;
  if (!write_settings(settings, text))
    return std::unexpected(std::string(detail::INVALID_UTF8_MESSAGE));
  return detail::save_home_file(home, FILE_NAME, text);
}

}  // namespace zembril::profile
