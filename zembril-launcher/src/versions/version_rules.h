// Rules for game version names ("1.0.1"): validity, numeric order, the one newest-first sort,
// the merged list of known versions, and where installed versions lie in the home directory.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "versions/release.h"

namespace zembril {

// Not empty, only ASCII digits and ".", and not starting with ".".
bool is_valid_version_name(std::string_view name);

// One number per "."-separated piece; a piece that is not "+"? digits within 32 bits counts as 0.
std::vector<std::uint32_t> parse_version_numbers(std::string_view name);

// Numeric order of the pieces; a list that is a prefix of the other is older. greater = newer.
std::strong_ordering compare_versions(std::string_view a, std::string_view b);

// Stable: names that rank equal keep their order.
void sort_newest_first(std::vector<std::string>& names);
void sort_newest_first(ReleaseList& releases);

std::vector<std::string> release_version_strings(const ReleaseList& releases);

// Releases, then installed names, then the sibling version, sorted newest first, with a name
// dropped when it is the same text as the one before it.
std::vector<std::string> merged_version_list(const ReleaseList& releases,
                                             const std::vector<std::string>& installed,
                                             std::optional<std::string_view> sibling_version);

struct VersionPaths {
  std::filesystem::path directory;   // <home>/versions/<version>
  std::filesystem::path executable;  // <directory>/zembril.exe
};

VersionPaths version_paths(const std::filesystem::path& home, std::string_view version);

// A valid name whose zembril.exe exists as a file (links followed). Never fails.
bool is_installed_version_dir(const std::filesystem::path& home, std::string_view name);

// The installed versions under <home>/versions, newest first; empty when it cannot be listed.
std::vector<std::string> installed_versions(const std::filesystem::path& home);

}  // namespace zembril
