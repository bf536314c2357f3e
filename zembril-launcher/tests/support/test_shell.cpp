// The shell for tests; a test binary that opens windows links this file, and with it the race
// detector's suppression for the driver.
#include "support/test_shell.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#if defined(__SANITIZE_THREAD__)
// Mesa's software rasteriser synchronises its own threads in code the race detector cannot see.
extern "C" const char* __tsan_default_suppressions() {
  return "race:swrast_dri.so\n";
}
#endif

namespace zembril::test {

std::expected<void, std::string> run_test_shell(const WindowOptions& options,
                                                const CreateApp& create_app) {
  // Mesa's GL driver keeps allocations that it unloads with itself at glfwTerminate; the leak
  // checker would then see them without owner.
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driver_allocations;
#endif
  return run_gui_shell(options, create_app);
}

}  // namespace zembril::test
