// What an archive entry may be, decided from its name, its Unix attributes and its link target
// alone: the rules that keep a hostile archive inside the destination and its names writable on
// every platform. No archive library here; zip_extract applies them to each entry it reads.
#pragma once

#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive_path_tree.h"

namespace zembril {

enum class EntryKind { File, Directory, Link };

// "entry \"name\": why", the name's control bytes escaped, for the player to read.
std::string entry_message(std::string_view name, std::string_view why);

// The components of a path split at "/" and "\" (empty ones kept).
std::vector<std::string_view> split_entry_path(std::string_view text);

// Device names Windows reserves (CON, PRN, AUX, NUL, COM1-9, LPT1-9), whatever follows their
// first dot and ignoring trailing spaces, in any case.
bool is_reserved_windows_name(std::string_view component);

// Why one path component cannot be written on every platform, or nothing.
std::optional<std::string_view> component_fault(std::string_view component);

struct CheckedName {
  std::string key;         // components joined by "/"
  bool directory = false;  // the name ends with a separator
};

// The entry's name checked whole: not empty, not absolute, every component writable, and the
// path under a destination of `destination_length` bytes short enough for the system.
std::expected<CheckedName, std::string_view> check_entry_name(std::string_view name,
                                                              std::size_t destination_length);

// The entry's kind from its name and Unix attributes (0: none); special files are refused.
std::expected<EntryKind, std::string_view> entry_kind(bool directory_name, mode_t unix_mode);

// The mode it is written with: its own bits masked to 0755, or without Unix attributes 0644
// (0755 for directories and the top-level game executable); directories always 07xx.
mode_t entry_mode(EntryKind kind, mode_t unix_mode, std::string_view key);

// A link target may climb with ".." only over real directories, never over another link of
// the archive: the system resolves a link before the "..", which a text check cannot follow.
// `link_node` is the link's node in the tree of the archive's kept entries.
std::optional<std::string_view> link_fault(std::string_view key, std::string_view target,
                                           const ArchivePathTree& tree,
                                           ArchivePathTree::Node link_node);

}  // namespace zembril
