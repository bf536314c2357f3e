// The GUI shell as tests run it in their own process, under the sanitizers too: the GL driver's
// own allocations and threads are no finding of theirs.
#pragma once

#include <expected>
#include <string>

#include "platform/gui_shell.h"

namespace zembril::test {

// run_gui_shell, with what Mesa's driver keeps past the window's end left out of the leak
// checker's count.
std::expected<void, std::string> run_test_shell(const WindowOptions& options,
                                                const CreateApp& create_app);

}  // namespace zembril::test
