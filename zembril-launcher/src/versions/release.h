// One entry of the release list: a version and where its archive lies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zembril {

struct Release {
  std::string version;
  std::string url;     // the version's ZIP archive
  std::string sha256;  // the archive's digest, hexadecimal
  std::uint64_t size = 0;
  std::string notes;  // changelog text, empty when the list gives none

  bool operator==(const Release&) const = default;
};

using ReleaseList = std::vector<Release>;

}  // namespace zembril
