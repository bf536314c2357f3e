// File I/O on POSIX: open/read/write, so that reads never wait on a FIFO and a secret file is
// created with mode 0600.
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace zembril::profile {

namespace {

std::unexpected<std::string> system_error(int error) {
  return std::unexpected(std::error_code(error, std::generic_category()).message());
}

// Closes the descriptor when the scope ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Non-blocking, so that a FIFO in the file's place cannot hold the UI thread.
int open_for_reading(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::size_t max_size) {
  // The type is tested on the opened descriptor, so nothing can be swapped in between.
  Descriptor file{open_for_reading(path)};
  if (file.fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Sized once up front so that a secret read here is never copied by a reallocation. One byte
  // more than expected is room for the byte that tells a file too large, or one still growing.
  const auto expected = std::min(static_cast<std::uintmax_t>(info.st_size),
                                 static_cast<std::uintmax_t>(max_size));
  std::string content(static_cast<std::size_t>(expected) + 1, '\0');
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = ::read(file.fd, content.data() + done, content.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (done == content.size()) return std::nullopt;
  content.resize(done);
  return content;
}

std::expected<std::FILE*, std::string> open_read_stream(const std::filesystem::path& path) {
  Descriptor file{open_for_reading(path)};
  if (file.fd < 0) return system_error(errno);
  std::FILE* stream = ::fdopen(file.fd, "rb");
  if (stream == nullptr) return system_error(errno);
  file.fd = -1;  // the stream owns it now
  return stream;
}

namespace detail {

std::expected<void, std::string> create_home(const std::filesystem::path& home) {
  if (home.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(home, error);
  if (error) return std::unexpected(error.message());
  return {};
}

std::expected<void, std::string> write_whole_file(const std::filesystem::path& path,
                                                  std::string_view content, FileAccess access) {
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
  Descriptor file{
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode)};
  if (file.fd < 0) return system_error(errno);
  if (access == FileAccess::OwnerOnly && ::fchmod(file.fd, 0600) != 0) return system_error(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(file.fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return system_error(errno);
    done += static_cast<std::size_t>(put);
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) return system_error(errno);
  return {};
}

}  // namespace detail
}  // namespace zembril::profile
