// The end of the program on a broken invariant met on the UI thread.
#include "common/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace zembril {

void fatal_exit(std::string_view what) {
  std::fprintf(stderr, "fatal error: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::_Exit(FATAL_EXIT_STATUS);
}

}  // namespace zembril
