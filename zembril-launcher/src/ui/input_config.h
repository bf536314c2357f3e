// How the launcher's screen takes input: besides the pointer, the keyboard moves the focus
// through the controls (Tab) and activates the focused one.
#pragma once

struct ImGuiIO;

namespace zembril {

void configure_launcher_input(ImGuiIO& io);

}  // namespace zembril
