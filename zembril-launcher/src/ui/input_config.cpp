// Keyboard navigation for the launcher's screen.
#include "ui/input_config.h"

#include <imgui.h>

namespace zembril {

void configure_launcher_input(ImGuiIO& io) {
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
}

}  // namespace zembril
