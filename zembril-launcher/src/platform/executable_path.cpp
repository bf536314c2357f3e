// The running executable's path on Linux, from /proc/self/exe.
#include "platform/executable_path.h"

#include <system_error>

namespace zembril {

std::optional<std::filesystem::path> executable_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || path.empty()) return std::nullopt;
  return path;
}

}  // namespace zembril
