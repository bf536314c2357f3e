// ZIP extraction on libzip (POSIX files): plan and check every entry, then write directories,
// files (on several threads, one archive handle each), links, and last the directory modes.
#include "platform/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/game_executable.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t COPY_BUFFER_SIZE = 256 * 1024;
constexpr std::size_t MAX_LINK_TARGET = 4095;
constexpr unsigned MAX_THREADS = 8;

std::unexpected<ZipExtractError> archive_error(std::string message) {
  return std::unexpected(ZipExtractError{ZipExtractError::Kind::Archive, std::move(message)});
}

std::string system_text(int error) {
  return std::error_code(error, std::system_category()).message();
}

std::string zip_code_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// An entry name as the player may read it in a message: printable ASCII kept, the rest escaped.
std::string quoted(std::string_view name) {
  std::string out = "\"";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      profile::append_lower_hex(std::span(&c, 1), out);
    } else
      out += static_cast<char>(c);
  }
  out += '"';
  return out;
}

std::string entry_message(std::string_view name, std::string_view why) {
  return "entry " + quoted(name) + ": " + std::string(why);
}

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

std::vector<std::string_view> split_path(std::string_view text) {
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

bool starts_absolute(std::string_view text) {
  if (!text.empty() && is_separator(text[0])) return true;
  const bool drive = text.size() >= 2 && text[1] == ':' &&
                     ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  return drive;
}

bool is_reserved_windows_name(std::string_view component) {
  // The device names are reserved whatever follows the first dot, and trailing spaces count not.
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper;
  for (char c : stem) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  static constexpr std::array<std::string_view, 4> DEVICES = {"CON", "PRN", "AUX", "NUL"};
  if (std::ranges::find(DEVICES, upper) != DEVICES.end()) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

// Why one path component cannot be written on every platform, or nothing.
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

enum class EntryKind { File, Directory, Link };

struct PlannedEntry {
  zip_uint64_t index = 0;
  std::string name;  // as stored, for messages
  std::string key;   // components joined by "/"
  std::vector<std::string> components;
  EntryKind kind = EntryKind::File;
  mode_t mode = 0644;
  zip_uint64_t compressed_size = 0;
  std::string link_target;
};

std::string join(const std::vector<std::string>& components, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '/';
    out += components[i];
  }
  return out;
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::expected<std::string, std::string> read_link_target(zip_t* archive, const PlannedEntry& entry,
                                                         zip_uint64_t size) {
  if (size == 0 || size > MAX_LINK_TARGET) return std::unexpected("link target of bad length");
  ZipFileHandle file(zip_fopen_index(archive, entry.index, 0));
  if (!file) return std::unexpected(std::string(zip_strerror(archive)));
  std::string target(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    zip_int64_t n = zip_fread(file.get(), target.data() + got, size - got);
    if (n < 0) return std::unexpected(std::string(zip_file_strerror(file.get())));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Reading to the end lets the reader check the CRC.
  char extra;
  zip_int64_t tail = zip_fread(file.get(), &extra, 1);
  if (tail < 0) return std::unexpected(std::string(zip_file_strerror(file.get())));
  if (got != size || tail != 0) return std::unexpected("link target of bad length");
  if (target.find('\0') != std::string::npos) return std::unexpected("invalid link target");
  return target;
}

// Reads one entry's metadata and refuses what cannot be extracted safely.
std::expected<PlannedEntry, std::string> plan_entry(zip_t* archive, zip_uint64_t index) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
    return std::unexpected(std::string(zip_strerror(archive)));
  PlannedEntry entry;
  entry.index = index;
  entry.name = stat.name;
  const auto refuse = [&](std::string_view why) {
    return std::unexpected(entry_message(entry.name, why));
  };

  std::string_view path = entry.name;
  bool directory_name = false;
  if (path.size() > 1 && is_separator(path.back())) {
    path.remove_suffix(1);
    directory_name = true;
  }
  if (path.empty()) return refuse("empty name");
  if (starts_absolute(path)) return refuse("absolute path");
  for (std::string_view component : split_path(path)) {
    if (auto fault = component_fault(component)) return refuse(*fault);
    entry.components.emplace_back(component);
  }
  entry.key = join(entry.components, entry.components.size());

  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
    return refuse(zip_code_text(ZIP_ER_ENCRNOTSUPP));
  if (!(stat.valid & ZIP_STAT_COMP_METHOD) ||
      (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
    return refuse(zip_code_text(ZIP_ER_COMPNOTSUPP));
  entry.compressed_size = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;

  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
    return std::unexpected(std::string(zip_strerror(archive)));
  const mode_t unix_mode = opsys == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
  const mode_t type = unix_mode & S_IFMT;

  if (directory_name || type == S_IFDIR) {
    entry.kind = EntryKind::Directory;
  } else if (type == S_IFLNK) {
    entry.kind = EntryKind::Link;
  } else if (type == 0 || type == S_IFREG) {
    entry.kind = EntryKind::File;
  } else {
    return refuse("special file");
  }

  if (unix_mode != 0) {
    entry.mode = unix_mode & 0755;
  } else {
    // No Unix attributes (made on Windows): the game must still be able to start.
    const bool game = entry.components.size() == 1 && entry.components[0] == GAME_EXECUTABLE;
    entry.mode = entry.kind == EntryKind::Directory || game ? 0755 : 0644;
  }
  // Extraction and later removal need the owner's full access to every directory.
  if (entry.kind == EntryKind::Directory) entry.mode |= 0700;

  if (entry.kind == EntryKind::Link) {
    auto target = read_link_target(archive, entry, (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0);
    if (!target) return refuse(target.error());
    entry.link_target = std::move(*target);
  }
  return entry;
}

// A link target may climb with ".." only over real directories, never over another link of the
// archive: the system resolves a link before the "..", which a text check cannot follow.
std::optional<std::string_view> link_fault(const PlannedEntry& link,
                                           const std::set<std::string>& link_keys) {
  if (starts_absolute(link.link_target)) return "link target leaves the destination";
  std::vector<std::string> stack(link.components.begin(), link.components.end() - 1);
  for (std::string_view part : split_path(link.link_target)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (stack.empty()) return "link target leaves the destination";
      if (link_keys.contains(join(stack, stack.size())))
        return "link target climbs out of another link";
      stack.pop_back();
    } else {
      stack.emplace_back(part);
    }
  }
  return std::nullopt;
}

// Checks the whole archive; gives the entries to write, the last one winning for a repeated name.
std::expected<std::vector<PlannedEntry>, std::string> plan_archive(zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) return std::unexpected(std::string(zip_strerror(archive)));
  std::vector<PlannedEntry> entries;
  std::map<std::string, std::size_t> by_key;
  for (zip_int64_t i = 0; i < count; ++i) {
    auto entry = plan_entry(archive, static_cast<zip_uint64_t>(i));
    if (!entry) return std::unexpected(entry.error());
    auto [it, fresh] = by_key.try_emplace(entry->key, entries.size());
    if (fresh)
      entries.push_back(std::move(*entry));
    else
      entries[it->second] = std::move(*entry);
  }

  std::set<std::string> link_keys;
  for (const auto& entry : entries)
    if (entry.kind == EntryKind::Link) link_keys.insert(entry.key);
  for (const auto& entry : entries) {
    for (std::size_t n = 1; n < entry.components.size(); ++n) {
      if (link_keys.contains(join(entry.components, n)))
        return std::unexpected(entry_message(entry.name, "lies inside a link"));
    }
    if (entry.kind == EntryKind::Link) {
      if (auto fault = link_fault(entry, link_keys))
        return std::unexpected(entry_message(entry.name, *fault));
    }
  }
  return entries;
}

fs::path under(const fs::path& destination, const PlannedEntry& entry) {
  fs::path path = destination;
  for (const auto& component : entry.components) path /= component;
  return path;
}

std::optional<std::string> write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_text(errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

// Writes one file entry; the message on failure.
std::optional<std::string> extract_file(zip_t* archive, const PlannedEntry& entry,
                                        const fs::path& destination, std::vector<char>& buffer) {
  const auto fail = [&](std::string_view why) { return entry_message(entry.name, why); };
  ZipFileHandle source(zip_fopen_index(archive, entry.index, 0));
  if (!source) return fail(zip_strerror(archive));
  const fs::path target = under(destination, entry);
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) return fail(system_text(errno));
  for (;;) {
    zip_int64_t n = zip_fread(source.get(), buffer.data(), buffer.size());
    if (n < 0) return fail(zip_file_strerror(source.get()));
    if (n == 0) break;
    if (auto error = write_all(out.get(), buffer.data(), static_cast<std::size_t>(n)))
      return fail(*error);
  }
  if (::fchmod(out.get(), entry.mode) != 0) return fail(system_text(errno));
  if (::close(out.release()) != 0) return fail(system_text(errno));
  return std::nullopt;
}

class FileQueue {
 public:
  FileQueue(const std::vector<const PlannedEntry*>& files, const fs::path& destination)
      : files_(files), destination_(destination) {}

  // Extracts files until none is left or one failed.
  void work(zip_t* archive) {
    std::vector<char> buffer(COPY_BUFFER_SIZE);
    for (;;) {
      if (failed_.load()) return;
      const std::size_t i = next_.fetch_add(1);
      if (i >= files_.size()) return;
      if (auto error = extract_file(archive, *files_[i], destination_, buffer)) {
        fail(std::move(*error));
        return;
      }
    }
  }

  std::optional<std::string> error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  void fail(std::string message) {
    std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(message);
    failed_.store(true);
  }

  const std::vector<const PlannedEntry*>& files_;
  const fs::path& destination_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  mutable std::mutex mutex_;
  std::optional<std::string> error_;
};

std::optional<std::string> extract_files(zip_t* archive, const std::vector<PlannedEntry>& entries,
                                         const fs::path& archive_path, const fs::path& destination,
                                         unsigned threads) {
  std::vector<const PlannedEntry*> files;
  for (const auto& entry : entries)
    if (entry.kind == EntryKind::File) files.push_back(&entry);
  // Largest first, so that one big file does not finish alone at the end.
  std::ranges::stable_sort(files, std::greater{}, &PlannedEntry::compressed_size);

  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
  threads =
      static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(files.size(), 1)));

  // One handle per helper, opened here one after the other: opening reads the time zone,
  // which the C library guards with a lock that sanitizers cannot see.
  std::vector<ZipHandle> handles;
  for (unsigned i = 1; i < threads; ++i) {
    int code = 0;
    ZipHandle handle(zip_open(archive_path.c_str(), ZIP_RDONLY, &code));
    if (!handle) return zip_code_text(code);
    handles.push_back(std::move(handle));
  }
  FileQueue queue(files, destination);
  std::vector<std::thread> helpers;
  for (auto& handle : handles) {
    try {
      helpers.emplace_back([&queue, archive = handle.get()] { queue.work(archive); });
    } catch (const std::system_error&) {
      break;  // fewer helpers: the work still gets done
    }
  }
  queue.work(archive);
  for (auto& helper : helpers) helper.join();
  return queue.error();
}

std::optional<std::string> create_tree(const std::vector<PlannedEntry>& entries,
                                       const fs::path& destination) {
  std::error_code error;
  fs::create_directory(destination, error);
  if (error) return "cannot create the destination: " + error.message();
  for (const auto& entry : entries) {
    const std::size_t depth =
        entry.kind == EntryKind::Directory ? entry.components.size() : entry.components.size() - 1;
    if (depth == 0) continue;
    fs::path dir = destination;
    for (std::size_t i = 0; i < depth; ++i) dir /= entry.components[i];
    fs::create_directories(dir, error);
    if (error) return entry_message(entry.name, error.message());
  }
  return std::nullopt;
}

std::optional<std::string> finish_tree(const std::vector<PlannedEntry>& entries,
                                       const fs::path& destination) {
  for (const auto& entry : entries) {
    if (entry.kind != EntryKind::Link) continue;
    std::error_code error;
    fs::create_symlink(entry.link_target, under(destination, entry), error);
    if (error) return entry_message(entry.name, error.message());
  }
  for (const auto& entry : entries) {
    if (entry.kind != EntryKind::Directory) continue;
    if (::chmod(under(destination, entry).c_str(), entry.mode) != 0)
      return entry_message(entry.name, system_text(errno));
  }
  return std::nullopt;
}

}  // namespace

std::expected<void, ZipExtractError> extract_zip(const fs::path& archive,
                                                 const fs::path& destination, unsigned threads) {
  Fd fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0)
    return std::unexpected(ZipExtractError{ZipExtractError::Kind::OpenFile, system_text(errno)});

  int code = 0;
  ZipHandle zip(zip_fdopen(fd.get(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!zip) return archive_error(zip_code_text(code));
  fd.release();  // the archive handle owns it now

  auto entries = plan_archive(zip.get());
  if (!entries) return archive_error(entries.error());
  if (auto error = create_tree(*entries, destination)) return archive_error(*error);
  if (auto error = extract_files(zip.get(), *entries, archive, destination, threads))
    return archive_error(*error);
  if (auto error = finish_tree(*entries, destination)) return archive_error(*error);
  return {};
}

}  // namespace zembril
