// The end of the program on a broken invariant met on the UI thread.
#pragma once

#include <string_view>

namespace zembril {

inline constexpr int FATAL_EXIT_STATUS = 101;

// Writes "fatal error: " and the text to standard error and ends the process with status 101.
[[noreturn]] void fatal_exit(std::string_view what);

}  // namespace zembril
