// The NOTES.md an installed game version carries in its directory under `versions`.
#include "news/changelog.h"
#include "versions/version_rules.h"
#include "zembril/profile/file_read.h"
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

// A changelog is a few kilobytes; a larger file (a sparse one of gigabytes, say) counts as
// unreadable instead of filling the memory.
constexpr std::size_t MAX_NOTES_SIZE = 16 * 1024 * 1024;

}  // namespace

std::optional<std::string> read_installed_notes(const std::filesystem::path& home,
                                                std::string_view version) {
  if (!is_plain_component(version)) return std::nullopt;
  const auto file = version_paths(home, version).directory / "NOTES.md";
  auto text = profile::read_regular_file(file, MAX_NOTES_SIZE);
  if (!text || !profile::is_valid_utf8(*text)) return std::nullopt;
  return text;
}

}  // namespace zembril
