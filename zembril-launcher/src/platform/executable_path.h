// The path of the running executable.
#pragma once

#include <filesystem>
#include <optional>

namespace zembril {

// Absent when the system cannot tell.
std::optional<std::filesystem::path> executable_path();

}  // namespace zembril
