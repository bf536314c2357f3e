// A fresh directory under the system's temporary directory, removed with everything in it
// when the value goes. Tests use it as a launcher home.
#pragma once

#include <filesystem>

namespace zembril::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zembril::test
