// The checks every archive entry passes before anything is written.
#include "platform/archive_entry_rules.h"

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <span>

#include "common/game_executable.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool starts_absolute(std::string_view text) {
  if (!text.empty() && is_separator(text[0])) return true;
  const bool drive = text.size() >= 2 && text[1] == ':' &&
                     ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  return drive;
}

// An entry name as the player may read it in a message: printable ASCII kept, the rest escaped.
std::string quoted(std::string_view name) {
  std::string out = "\"";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      profile::append_lower_hex(std::span(&c, 1), out);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string entry_message(std::string_view name, std::string_view why) {
  return "entry " + quoted(name) + ": " + std::string(why);
}

std::vector<std::string_view> split_entry_path(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || is_separator(text[i])) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool is_reserved_windows_name(std::string_view component) {
  // The device names are reserved whatever follows the first dot, and trailing spaces count not.
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> DEVICES = {"CON", "PRN", "AUX", "NUL"};
  const auto is = [&](std::string_view device) {
    return profile::equals_ignoring_ascii_case(stem, device);
  };
  if (std::ranges::any_of(DEVICES, is)) return true;
  return stem.size() == 4 &&
         (profile::starts_with_ignoring_ascii_case(stem, "COM") ||
          profile::starts_with_ignoring_ascii_case(stem, "LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

std::optional<std::string_view> component_fault(std::string_view component) {
  if (component.empty()) return "empty path component";
  if (component == "..") return "parent directory component";
  for (unsigned char c : component) {
    if (c < 0x20) return "control character in name";
    if (std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return "character not allowed on Windows";
  }
  if (component.back() == '.' || component.back() == ' ') return "name ends with a dot or a space";
  if (is_reserved_windows_name(component)) return "name reserved on Windows";
  return std::nullopt;
}

std::expected<CheckedName, std::string_view> check_entry_name(std::string_view name,
                                                              std::size_t destination_length) {
  CheckedName checked;
  std::string_view path = name;
  if (path.size() > 1 && is_separator(path.back())) {
    path.remove_suffix(1);
    checked.directory = true;
  }
  if (path.empty()) return std::unexpected("empty name");
  if (starts_absolute(path)) return std::unexpected("absolute path");
  checked.key.reserve(path.size());
  for (std::string_view component : split_entry_path(path)) {
    if (auto fault = component_fault(component)) return std::unexpected(*fault);
    if (!checked.key.empty()) checked.key += '/';
    checked.key += component;
  }
  // The system could neither create nor open it; refused here, before anything is written.
  if (destination_length + 1 + checked.key.size() >= PATH_MAX)
    return std::unexpected("path too long");
  return checked;
}

std::expected<EntryKind, std::string_view> entry_kind(bool directory_name, mode_t unix_mode) {
  const mode_t type = unix_mode & S_IFMT;
  if (directory_name || type == S_IFDIR) return EntryKind::Directory;
  if (type == S_IFLNK) return EntryKind::Link;
  if (type == 0 || type == S_IFREG) return EntryKind::File;
  return std::unexpected("special file");
}

mode_t entry_mode(EntryKind kind, mode_t unix_mode, std::string_view key) {
  mode_t mode = 0;
  if (unix_mode != 0) {
    mode = unix_mode & 0755;
  } else {
    // No Unix attributes (made on Windows): the game must still be able to start.
    const bool game = key == GAME_EXECUTABLE;
    mode = kind == EntryKind::Directory || game ? 0755 : 0644;
  }
  // Extraction and later removal need the owner's full access to every directory.
  if (kind == EntryKind::Directory) mode |= 0700;
  return mode;
}

std::optional<std::string_view> link_fault(std::string_view key, std::string_view target,
                                           const ArchivePathTree& tree,
                                           ArchivePathTree::Node link_node) {
  if (starts_absolute(target)) return "link target leaves the destination";
  // Where the target has led so far: the deepest node of the archive on the way, how many
  // components lie beyond it (paths the archive does not hold), and the depth in all.
  ArchivePathTree::Node node = tree.parent(link_node);
  std::size_t beyond = 0;
  std::size_t depth = static_cast<std::size_t>(std::ranges::count(key, '/'));
  for (std::string_view part : split_entry_path(target)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) return "link target leaves the destination";
      --depth;
      if (beyond > 0) {
        --beyond;
        continue;
      }
      if (tree.is_link(node)) return "link target climbs out of another link";
      node = tree.parent(node);
    } else {
      ++depth;
      if (beyond > 0) {
        ++beyond;
        continue;
      }
      const auto child = tree.find(node, part);
      if (child == ArchivePathTree::ABSENT)
        beyond = 1;
      else
        node = child;
    }
  }
  return std::nullopt;
}

}  // namespace zembril
