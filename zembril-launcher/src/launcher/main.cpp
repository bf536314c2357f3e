// Program entry: opens the launcher window and runs it until it is closed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/build_config.h"
#include "launcher/create_app.h"
#include "platform/gui_shell.h"

namespace {

// The release server and extra CA file this executable was built with. Only the executables
// read the build settings; the core, the tests and the benchmarks pass their own.
zembril::LauncherConfig config_of_this_build() {
  zembril::LauncherConfig config;
  config.release_base_url = std::string(zembril::RELEASE_BASE_URL);
  config.http.extra_ca_file = std::string(zembril::EXTRA_CA_FILE);
  return config;
}

}  // namespace

int main() {
  auto result = zembril::run_gui_shell(zembril::launcher_window_options(),
                                       [](const std::shared_ptr<zembril::GuiContext>& gui) {
                                         return zembril::create_app(gui, config_of_this_build());
                                       });
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().c_str());
    return 1;
  }
  // Worker threads may still be in the network library: end the process with them rather than
  // run static destructors under them.
  std::fflush(nullptr);
  std::_Exit(0);
}
