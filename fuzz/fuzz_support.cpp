// Shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace zembril::fuzz {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

const std::filesystem::path& temp_home() {
  // Built on the first call and shared by later ones; std::abort in check skips static
  // destructors, so a broken property leaves the directory behind.
  static const test::TempDir home;
  return home.path();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a write that fails only then still reaches the check.
  out.close();
  check(static_cast<bool>(out), "the fuzz input could not be written to the temporary home");
}

}  // namespace zembril::fuzz
