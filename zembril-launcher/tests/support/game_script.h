// Small shell scripts standing in for the game in tests: written as executable files.
#pragma once

#include <filesystem>
#include <string_view>

namespace zembril::test {

// Writes `#!/bin/sh` and the body to path, mode 0755, creating parent directories.
void write_script(const std::filesystem::path& path, std::string_view body);

}  // namespace zembril::test
