// ZIP extraction on libzip (POSIX files): read and check every entry (by the rules of
// archive_entry_rules), then write directories, files (on several threads, one archive handle
// each), links, and last the directory modes.
#include "platform/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/archive_entry_rules.h"
#include "platform/archive_path_tree.h"
#include "platform/extraction_pool.h"

namespace zembril {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t COPY_BUFFER_SIZE = 256 * 1024;
constexpr std::size_t MAX_LINK_TARGET = 4095;
constexpr unsigned MAX_THREADS = 8;
// The helpers' copies of the archive's directory together hold at most this many entries.
constexpr std::size_t HELPER_DIRECTORY_BUDGET = 65536;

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

// What extraction needs of an entry; its stored name stays in the archive's directory and is
// read again only for a message, so many entries cost little more than that directory.
struct PlannedEntry {
  zip_uint64_t index = 0;
  std::string key;  // components joined by "/"
  EntryKind kind = EntryKind::File;
  mode_t mode = 0644;
  zip_uint64_t compressed_size = 0;
  std::string link_target;
};

std::string entry_message(zip_t* archive, const PlannedEntry& entry, std::string_view why) {
  const char* name = zip_get_name(archive, entry.index, 0);
  return zembril::entry_message(name ? name : "", why);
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
// destination_length is the length of the destination's path, to which the entry's is added.
std::expected<PlannedEntry, std::string> plan_entry(zip_t* archive, zip_uint64_t index,
                                                    std::size_t destination_length) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
    return std::unexpected(std::string(zip_strerror(archive)));
  PlannedEntry entry;
  entry.index = index;
  const std::string_view name = stat.name;
  const auto refuse = [&](std::string_view why) {
    return std::unexpected(zembril::entry_message(name, why));
  };

  auto checked = check_entry_name(name, destination_length);
  if (!checked) return refuse(checked.error());
  entry.key = std::move(checked->key);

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
  const auto kind = entry_kind(checked->directory, unix_mode);
  if (!kind) return refuse(kind.error());
  entry.kind = *kind;
  entry.mode = entry_mode(entry.kind, unix_mode, entry.key);

  if (entry.kind == EntryKind::Link) {
    auto target = read_link_target(archive, entry, (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0);
    if (!target) return refuse(target.error());
    entry.link_target = std::move(*target);
  }
  return entry;
}

// Checks the whole archive; gives the entries to write, the last one winning for a repeated name.
std::expected<std::vector<PlannedEntry>, std::string> plan_archive(zip_t* archive,
                                                                   std::size_t destination_length) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) return std::unexpected(std::string(zip_strerror(archive)));
  std::vector<PlannedEntry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    auto entry = plan_entry(archive, static_cast<zip_uint64_t>(i), destination_length);
    if (!entry) return std::unexpected(entry.error());
    entries.push_back(std::move(*entry));
  }

  std::vector<bool> kept(entries.size());
  {
    // Views into the entries' keys: the entries stay where they are while the tree lives.
    ArchivePathTree tree;
    std::vector<ArchivePathTree::Node> nodes;
    nodes.reserve(entries.size());
    for (const auto& entry : entries) nodes.push_back(tree.add_path(entry.key));
    std::vector<std::size_t> last(tree.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) last[nodes[i]] = i;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      kept[i] = last[nodes[i]] == i;
      if (kept[i] && entries[i].kind == EntryKind::Link) tree.mark_link(nodes[i]);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!kept[i]) continue;
      for (auto node = tree.parent(nodes[i]); node != ArchivePathTree::ROOT;
           node = tree.parent(node))
        if (tree.is_link(node))
          return std::unexpected(entry_message(archive, entries[i], "lies inside a link"));
      if (entries[i].kind == EntryKind::Link) {
        if (auto fault = link_fault(entries[i].key, entries[i].link_target, tree, nodes[i]))
          return std::unexpected(entry_message(archive, entries[i], *fault));
      }
    }
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (kept[i]) {
      if (out != i) entries[out] = std::move(entries[i]);
      ++out;
    }
  entries.resize(out);
  return entries;
}

fs::path under(const fs::path& destination, const PlannedEntry& entry) {
  return destination / entry.key;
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
  const auto fail = [&](std::string_view why) { return entry_message(archive, entry, why); };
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
  // Each helper's handle holds a whole copy of the archive's directory: an archive of many
  // entries gets fewer helpers, down to none, so memory never grows by several directories.
  const auto directory_entries = static_cast<std::size_t>(zip_get_num_entries(archive, 0));
  const std::size_t affordable =
      HELPER_DIRECTORY_BUDGET / std::max<std::size_t>(directory_entries, 1);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, affordable + 1));

  // One handle per helper, opened here one after the other: opening reads the time zone,
  // which the C library guards with a lock that sanitizers cannot see.
  std::vector<ZipHandle> handles;
  for (unsigned i = 1; i < threads; ++i) {
    int code = 0;
    ZipHandle handle(zip_open(archive_path.c_str(), ZIP_RDONLY, &code));
    if (!handle) return zip_code_text(code);
    handles.push_back(std::move(handle));
  }
  std::vector<std::vector<char>> buffers(threads);
  return run_extraction_jobs(files.size(), threads,
                             [&](unsigned worker, std::size_t i) -> std::optional<std::string> {
                               std::vector<char>& buffer = buffers[worker];
                               if (buffer.empty()) buffer.resize(COPY_BUFFER_SIZE);
                               zip_t* handle = worker == 0 ? archive : handles[worker - 1].get();
                               return extract_file(handle, *files[i], destination, buffer);
                             });
}

// Creates every directory on "/"-separated `dir` under `root` from component `from` on; one
// mkdir per component, so a deep path costs no more than its length allows.
std::optional<std::string> make_directories(const std::string& root, std::string_view dir,
                                            std::size_t from) {
  std::string path = root;
  path.reserve(root.size() + 1 + dir.size());
  std::size_t component = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    path += '/';
    path += dir.substr(start, i - start);
    start = i + 1;
    // Nothing but directories exists in the destination yet: files and links come later.
    if (component++ >= from && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
      return system_text(errno);
  }
  return std::nullopt;
}

// How many leading components two "/"-separated paths share.
std::size_t shared_components(std::string_view a, std::string_view b) {
  std::size_t shared = 0;
  std::size_t i = 0;
  for (; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
    if (a[i] == '/') ++shared;
  const bool a_ends = i == a.size() || a[i] == '/';
  const bool b_ends = i == b.size() || b[i] == '/';
  return shared + (a_ends && b_ends && i > 0 ? 1 : 0);
}

std::optional<std::string> create_tree(zip_t* archive, const std::vector<PlannedEntry>& entries,
                                       const fs::path& destination) {
  std::error_code error;
  fs::create_directory(destination, error);
  if (error) return "cannot create the destination: " + error.message();
  std::string_view previous;  // made already, with all its parents
  for (const auto& entry : entries) {
    std::string_view dir = entry.key;
    if (entry.kind != EntryKind::Directory) {
      const auto slash = dir.rfind('/');
      if (slash == std::string_view::npos) continue;
      dir = dir.substr(0, slash);
    }
    if (auto error = make_directories(destination.native(), dir, shared_components(dir, previous)))
      return entry_message(archive, entry, *error);
    previous = dir;
  }
  return std::nullopt;
}

std::optional<std::string> finish_tree(zip_t* archive, const std::vector<PlannedEntry>& entries,
                                       const fs::path& destination) {
  for (const auto& entry : entries) {
    if (entry.kind != EntryKind::Link) continue;
    std::error_code error;
    fs::create_symlink(entry.link_target, under(destination, entry), error);
    if (error) return entry_message(archive, entry, error.message());
  }
  for (const auto& entry : entries) {
    if (entry.kind != EntryKind::Directory) continue;
    if (::chmod(under(destination, entry).c_str(), entry.mode) != 0)
      return entry_message(archive, entry, system_text(errno));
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

  auto entries = plan_archive(zip.get(), destination.native().size());
  if (!entries) return archive_error(entries.error());
  if (auto error = create_tree(zip.get(), *entries, destination)) return archive_error(*error);
  if (auto error = extract_files(zip.get(), *entries, archive, destination, threads))
    return archive_error(*error);
  if (auto error = finish_tree(zip.get(), *entries, destination)) return archive_error(*error);
  return {};
}

}  // namespace zembril
