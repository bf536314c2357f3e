// Program entry: opens the launcher window and runs it until it is closed.
#include <cstdio>
#include <cstdlib>

#include "launcher/create_app.h"
#include "platform/gui_shell.h"

int main() {
  auto result = zembril::run_gui_shell(zembril::launcher_window_options(), zembril::create_app);
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().c_str());
    return 1;
  }
  // Worker threads may still be in the network library: end the process with them rather than
  // run static destructors under them.
  std::fflush(nullptr);
  std::_Exit(0);
}
