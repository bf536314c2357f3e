// Keyboard focus through the screen's controls: Tab and Shift+Tab move it in the order the
// controls are drawn, wrapping at both ends, with the toolkit's focus mark on the control;
// Return activates the focused control as Space does. A text field taken by Tab is ready for
// typing at once, and Tab leaves it with its text kept.
#pragma once

#include <vector>

typedef unsigned int ImGuiID;
struct ImGuiWindow;

namespace zembril {

struct TabStop {
  ImGuiID id = 0;
  ImGuiWindow* window = nullptr;
  bool text_field = false;
};

// The controls drawn in this frame; the buffer keeps its capacity, nothing else carries over
// (the focus itself is the toolkit's).
struct TabOrder {
  std::vector<TabStop> stops;
  bool editing_at_start = false;  // a control (a text field) held the keyboard as the frame began
};

// Before the first control of the frame.
void begin_tab_order(TabOrder& order);
// Right after a control: the item just drawn is the next stop.
void tab_stop(TabOrder& order);
// After the last control: acts on this frame's Tab or Return.
void end_tab_order(TabOrder& order);

}  // namespace zembril
