// Working buffers of the main screen, kept from one frame to the next only for their capacity:
// every frame overwrites them before it reads them, so no value carries over.
#pragma once

#include <string>

#include "ui/tab_order.h"

namespace zembril {

struct MainScreenBuffers {
  std::string progress_text;  // the download's progress line
  std::string shown_line;     // the part of the status or progress line that fits
  TabOrder tab_order;         // this frame's controls, in the order Tab visits them
};

}  // namespace zembril
