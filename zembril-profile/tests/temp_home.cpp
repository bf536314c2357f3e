// Temporary homes and file fixtures for the profile store's tests.
#include "temp_home.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace zembril::profile::test {

// Gives tests a private directory, whole-file access and a temporary working directory. Setup and
// the file helpers throw on failure, while the destructors discard errors, since an exception
// leaving a destructor would end the process.
TempHome::TempHome() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "zembril-profile-XXXXXX").string();
  // mkdtemp replaces the six X characters inside the string's own buffer, so pattern holds the
  // real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempHome::~TempHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ScopedWorkingDir::ScopedWorkingDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  // previous_ is already stored at this point. If the change throws, the destructor does not run
  // and nothing needs restoring.
  std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace zembril::profile::test
