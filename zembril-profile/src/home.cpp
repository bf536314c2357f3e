// The rule that finds the launcher's per-user home directory.
#include "zembril/profile/home.h"

#include <cstdlib>

namespace zembril::profile {

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("ZEMBRIL_HOME")) return std::filesystem::path(home);
  if (const char* appdata = std::getenv("APPDATA"))
    return std::filesystem::path(appdata) / "Zembril";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : "") / ".config" / "zembril";
}

}  // namespace zembril::profile
