// The NOTES.md an installed game version carries in its directory under `versions`.
#include <fstream>
#include <iterator>

#include "news/changelog.h"
#include "news/utf8.h"
#include "versions/version_rules.h"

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
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad() || !is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace zembril
