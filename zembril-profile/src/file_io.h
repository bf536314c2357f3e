// Whole-file reads and writes of the per-user files, with the system's error texts.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zembril/profile/file_read.h"

namespace zembril::profile::detail {

// The per-user files are a few lines long; a larger one (a sparse file of gigabytes, say) counts
// as unreadable instead of filling the memory.
inline constexpr std::size_t MAX_HOME_FILE_SIZE = 1024 * 1024;

// Creates the home directory with its missing parents; the empty path needs nothing.
std::expected<void, std::string> create_home(const std::filesystem::path& home);

enum class FileAccess { Shared, OwnerOnly };

// Creates or truncates the file and writes all of `content`. OwnerOnly makes the file readable
// and writable by its owner alone before any byte is written, also when it existed already.
// Never waits: a FIFO nobody reads fails at once with the system's message.
std::expected<void, std::string> write_whole_file(const std::filesystem::path& path,
                                                  std::string_view content,
                                                  FileAccess access = FileAccess::Shared);

// The whole content of a regular file of at most MAX_HOME_FILE_SIZE bytes that is valid UTF-8, or
// nothing.
std::optional<std::string> read_utf8_file(const std::filesystem::path& path);

// Creates the home directory when needed, then writes `content` as the file `file_name` in it.
std::expected<void, std::string> save_home_file(const std::filesystem::path& home,
                                                std::string_view file_name,
                                                std::string_view content);

}  // namespace zembril::profile::detail
