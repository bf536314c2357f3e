// Small shell scripts standing in for the game in tests.
#include "support/game_script.h"

#include <fstream>
#include <stdexcept>

namespace zembril::test {

void write_script(const std::filesystem::path& path, std::string_view body) {
  std::filesystem::create_directories(path.parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "#!/bin/sh\n" << body << "\n";
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  std::filesystem::permissions(path, std::filesystem::perms(0755));
}

}  // namespace zembril::test
