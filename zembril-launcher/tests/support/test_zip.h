// Building ZIP archives in tests and benchmarks: files, directories, Unix modes, links,
// compression methods, encryption, and raw hostile names stored exactly as given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zembril::test {

enum class ZipMethod { Store, Deflate, Bzip2 };

// Content made on the fly while the archive is written, so big archives need little memory.
struct GeneratedContent {
  std::uint64_t size = 0;
  std::uint64_t seed = 0;
  bool compressible = true;  // text-like words; otherwise pseudo-random bytes
};

struct ZipEntry {
  enum class Kind { File, Directory, Symlink };
  std::string name;  // stored byte for byte: "../x", "/abs", "C:\\x" are kept
  Kind kind = Kind::File;
  std::string content;                        // file bytes, or the link target
  std::optional<GeneratedContent> generated;  // replaces content for files
  // Permission bits stored as Unix attributes; none means no Unix attributes (made on Windows).
  std::optional<std::uint32_t> unix_mode = 0644;
  ZipMethod method = ZipMethod::Deflate;
  int level = 0;  // compression level, 0 = the library's default
  bool encrypted = false;
};

ZipEntry zip_file(std::string name, std::string content, std::uint32_t mode = 0644);
ZipEntry zip_dir(std::string name, std::uint32_t mode = 0755);  // a trailing "/" is added
ZipEntry zip_symlink(std::string name, std::string target);
// An entry without Unix attributes, as a Windows archiver writes it.
ZipEntry zip_windows_file(std::string name, std::string content);
// Entries the launcher must refuse: another compression method, and AES encryption.
ZipEntry zip_bzip2_file(std::string name, std::string content);
ZipEntry zip_encrypted_file(std::string name, std::string content);

// Writes the archive; throws std::runtime_error with the library's text on failure.
void write_zip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries);
// The archive's bytes (written through a temporary file).
std::string zip_bytes(const std::vector<ZipEntry>& entries);

// The bytes a GeneratedContent stands for (for checks after extraction).
std::string generated_bytes(const GeneratedContent& content);

}  // namespace zembril::test
