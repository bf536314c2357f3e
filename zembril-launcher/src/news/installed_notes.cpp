// The NOTES.md an installed game version carries in its directory under `versions`.
#include <cstdio>
#include <memory>

#include "news/changelog.h"
#include "versions/version_rules.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

// The version is joined as one path component; a name that would climb out of `versions` or
// replace the path (a hand-edited launcher.toml can hold any text) reads nothing.
bool is_plain_component(std::string_view version) {
  return !version.empty() && version != "." && version != ".." &&
         version.find_first_of("/\\") == std::string_view::npos &&
         version.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> read_installed_notes(const std::filesystem::path& home,
                                                std::string_view version) {
  if (!is_plain_component(version)) return std::nullopt;
  const auto file = version_paths(home, version).directory / "NOTES.md";
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  // Close-on-exec, as every file of ours: a game started meanwhile must not inherit it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rbe"), std::fclose);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;)
    text.append(buffer, n);
  if (std::ferror(in.get()) || !profile::is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace zembril
