// Test archives on libzip: every entry's name, attributes, method and encryption set exactly.
#include "support/test_zip.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "support/temp_dir.h"

namespace zembril::test {
namespace {

// A deterministic byte stream for GeneratedContent, produced in order.
class Generator {
 public:
  // The seed alone fixes the start of the stream. The + 1 lets seed 0 start from state 1, since a
  // state of zero would stay zero in step().
  explicit Generator(const GeneratedContent& content)
      : remaining_(content.size),
        state_(content.seed * 0x9E3779B97F4A7C15ull + 1),
        compressible_(content.compressible) {}

  std::uint64_t remaining() const { return remaining_; }

  std::size_t fill(char* out, std::size_t capacity) {
    // With 10 bytes remaining and room for 4, successive calls give 4, 4, 2 and then 0, which
    // libzip reads as the end. The stream carries on between calls, so the bytes do not depend on
    // how large the reads are.
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, remaining_));
    for (std::size_t i = 0; i < n; ++i) out[i] = next_byte();
    remaining_ -= n;
    return n;
  }

 private:
  // A 64-bit xorshift: each of the three lines can be undone, so a state other than zero never
  // turns into zero.
  std::uint64_t step() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

  char next_byte() {
    if (!compressible_) return static_cast<char>(step() >> 56);
    // One random step picks a whole word, which is then handed out byte by byte. pending_ views a
    // string literal, so it stays valid between calls, and repeated words are what makes this
    // stream compress well.
    if (pending_.empty()) {
      static constexpr std::array<std::string_view, 8> WORDS = {
          "bloc ", "pierre ", "herbe ", "sable ", "minerai ", "torche ", "coffre ", "voxel\n"};
      pending_ = WORDS[step() % WORDS.size()];
    }
    char c = pending_.front();
    pending_.remove_prefix(1);
    return c;
  }

  std::uint64_t remaining_;
  std::uint64_t state_;
  bool compressible_;
  std::string_view pending_;
};

// libzip drives this callback by commands, mainly while zip_close writes the archive. The pair
// behind userdata holds the description of the content and the generator of the current pass.
zip_int64_t generated_source(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* state = static_cast<std::pair<GeneratedContent, std::unique_ptr<Generator>>*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      // Each opening starts a new generator, so a second pass over the source yields the same
      // bytes again.
      state->second = std::make_unique<Generator>(state->first);
      return 0;
    case ZIP_SOURCE_READ:
      return static_cast<zip_int64_t>(
          state->second->fill(static_cast<char*>(data), static_cast<std::size_t>(len)));
    case ZIP_SOURCE_CLOSE:
      state->second.reset();
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      // Only the fields flagged in valid count, so the size is announced and nothing else. The
      // return value is the number of bytes filled in.
      zip_stat_init(st);
      st->size = state->first.size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(nullptr, data, len);
    case ZIP_SOURCE_FREE:
      // Once the source exists libzip owns the state, and this command is where it ends.
      delete state;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The list ends with -1. No seek command is in it, so libzip can only read this source from
      // front to back.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

[[noreturn]] void fail(zip_t* archive, const std::string& what) {
  // The message belongs to the archive, so it is copied before zip_discard frees the archive
  // without writing it.
  std::string text = what + ": " + zip_strerror(archive);
  zip_discard(archive);
  throw std::runtime_error(text);
}

zip_int32_t method_code(ZipMethod method) {
  switch (method) {
    case ZipMethod::Store:
      return ZIP_CM_STORE;
    case ZipMethod::Deflate:
      return ZIP_CM_DEFLATE;
    case ZipMethod::Bzip2:
      return ZIP_CM_BZIP2;
  }
  // Reached only by a value outside the enumerators.
  return ZIP_CM_DEFLATE;
}

}  // namespace

ZipEntry zip_file(std::string name, std::string content, std::uint32_t mode) {
  ZipEntry entry;
  entry.name = std::move(name);
  entry.content = std::move(content);
  entry.unix_mode = mode;
  return entry;
}

ZipEntry zip_dir(std::string name, std::uint32_t mode) {
  ZipEntry entry;
  entry.name = std::move(name);
  // A trailing slash is what marks a directory in a zip: "mods" becomes "mods/", while "mods/"
  // stays as it is.
  if (!entry.name.ends_with('/')) entry.name += '/';
  entry.kind = ZipEntry::Kind::Directory;
  entry.unix_mode = mode;
  entry.method = ZipMethod::Store;
  return entry;
}

ZipEntry zip_symlink(std::string name, std::string target) {
  ZipEntry entry;
  entry.name = std::move(name);
  entry.kind = ZipEntry::Kind::Symlink;
  // A symlink entry stores its target as the content; the link type in the mode bits makes it a
  // link.
  entry.content = std::move(target);
  entry.unix_mode = 0777;
  entry.method = ZipMethod::Store;
  return entry;
}

ZipEntry zip_windows_file(std::string name, std::string content) {
  ZipEntry entry = zip_file(std::move(name), std::move(content));
  // Without a Unix mode, write_zip records DOS as the system of origin and sets DOS attributes.
  entry.unix_mode.reset();
  return entry;
}

ZipEntry zip_bzip2_file(std::string name, std::string content) {
  ZipEntry entry = zip_file(std::move(name), std::move(content));
  entry.method = ZipMethod::Bzip2;
  return entry;
}

ZipEntry zip_encrypted_file(std::string name, std::string content) {
  ZipEntry entry = zip_file(std::move(name), std::move(content));
  entry.encrypted = true;
  return entry;
}

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  // ZIP_TRUNCATE drops the entries of a file already at this path.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    // No archive exists to ask for its error, so the text is built from the code that zip_open
    // left.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw std::runtime_error("cannot create " + path.string() + ": " + text);
  }
  for (const auto& entry : entries) {
    zip_source_t* source = nullptr;
    if (entry.kind == ZipEntry::Kind::File && entry.generated) {
      auto* state =
          new std::pair<GeneratedContent, std::unique_ptr<Generator>>(*entry.generated, nullptr);
      source = zip_source_function(archive, generated_source, state);
      // Without a source there is no free command to come, so the state is still ours to delete.
      if (source == nullptr) delete state;
    } else {
      // The final 0 tells libzip not to free the buffer. It does not copy it either, so entries
      // must stay unchanged until zip_close has read them.
      source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    }
    if (source == nullptr) fail(archive, "source for " + entry.name);
    zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds; after a failure it is freed
      // here, before fail() discards the archive.
      zip_source_free(source);
      fail(archive, "add " + entry.name);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, i, method_code(entry.method),
                                 static_cast<zip_uint32_t>(entry.level)) != 0)
      fail(archive, "method of " + entry.name);
    if (entry.encrypted && zip_file_set_encryption(archive, i, ZIP_EM_AES_256, "zembril") != 0)
      fail(archive, "encryption of " + entry.name);
    zip_uint8_t opsys = ZIP_OPSYS_UNIX;
    zip_uint32_t attributes = 0;
    if (entry.unix_mode) {
      const std::uint32_t type = entry.kind == ZipEntry::Kind::Directory ? 0040000
                                 : entry.kind == ZipEntry::Kind::Symlink ? 0120000
                                                                         : 0100000;
      // The upper 16 bits hold the Unix mode with its file type: a file of mode 0644 gives
      // 0100644, which is 0x81A4, and so 0x81A40000.
      attributes = (type | *entry.unix_mode) << 16;
    } else {
      opsys = ZIP_OPSYS_DOS;
      // The DOS directory bit, or the archive bit for other kinds.
      attributes = entry.kind == ZipEntry::Kind::Directory ? 0x10 : 0x20;
    }
    if (zip_file_set_external_attributes(archive, i, 0, opsys, attributes) != 0)
      fail(archive, "attributes of " + entry.name);
  }
  // Contents are read and compressed only now, so a failing source shows up here. A failed
  // zip_close leaves the archive open, which is why fail() can still read its error and discard
  // it.
  if (zip_close(archive) != 0) fail(archive, "write " + path.string());
}

std::string zip_bytes(const std::vector<ZipEntry>& entries) {
  // write_zip needs a path, so the archive passes through a temporary directory that goes when
  // this function returns or throws.
  TempDir dir;
  const auto path = dir.path() / "archive.zip";
  write_zip(path, entries);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string generated_bytes(const GeneratedContent& content) {
  // Uses the same generator as the archive source, so a test can compare this with what it
  // extracts. The buffer has exactly the content's size, so one fill yields everything.
  Generator generator(content);
  std::string out(static_cast<std::size_t>(content.size), '\0');
  generator.fill(out.data(), out.size());
  return out;
}

}  // namespace zembril::test
