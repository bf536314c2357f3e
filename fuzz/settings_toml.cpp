// launcher.toml with any text.
#include <cstddef>
#include <cstdint>

#include "toml_file_target.h"
#include "zembril/profile/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zembril::profile;
  // LauncherSettings must be spelled out because no argument carries it; Load is deduced from
  // load_settings, which receives only the home.
  zembril::fuzz::run_toml_file<LauncherSettings>(zembril::fuzz::as_text(data, size),
                                                 "launcher.toml", load_settings);
  return 0;
}
