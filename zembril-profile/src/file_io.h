// Whole-file reads and writes of the per-user files, with the system's error texts.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zembril::profile::detail {

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Creates the home directory with its missing parents; the empty path needs nothing.
std::expected<void, std::string> create_home(const std::filesystem::path& home);

enum class FileAccess { Shared, OwnerOnly };

// Creates or truncates the file and writes all of `content`. OwnerOnly makes the file readable
// and writable by its owner alone before any byte is written, also when it existed already.
std::expected<void, std::string> write_whole_file(const std::filesystem::path& path,
                                                  std::string_view content,
                                                  FileAccess access = FileAccess::Shared);

// The whole content of a regular file that is valid UTF-8, or nothing.
std::optional<std::string> read_utf8_file(const std::filesystem::path& path);

// Creates the home directory when needed, then writes `content` as the file `file_name` in it.
std::expected<void, std::string> save_home_file(const std::filesystem::path& home,
                                                std::string_view file_name,
                                                std::string_view content);

}  // namespace zembril::profile::detail
