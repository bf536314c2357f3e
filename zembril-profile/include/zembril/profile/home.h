// The launcher's per-user home directory, where every per-user file lies.
#pragma once

#include <filesystem>

namespace zembril::profile {

// ZEMBRIL_HOME as it stands, else APPDATA/Zembril, else HOME/.config/zembril (an empty path
// when HOME is absent). A variable defined with an empty value counts as set. Creates nothing.
std::filesystem::path home_dir();

}  // namespace zembril::profile
