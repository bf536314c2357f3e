// Reading files without waiting: a FIFO or a device in a file's place never holds the caller.
#pragma once

#include <cstddef>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace zembril::profile {

// The whole content of a regular file of at most `max_size` bytes, or nothing when it cannot be
// read. What is not a regular file (a FIFO, a device, a directory) cannot; neither can a larger
// file, so a sparse file of gigabytes never fills the memory.
std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::size_t max_size);

// Opens the file as a read stream, close-on-exec and without waiting for a FIFO's writer (reads
// from one then end or fail at once); or the system's message. The caller closes the stream.
std::expected<std::FILE*, std::string> open_read_stream(const std::filesystem::path& path);

}  // namespace zembril::profile
