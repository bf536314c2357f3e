// Working buffers of the main screen, kept from one frame to the next only for their capacity:
// every frame overwrites them before it reads them, so no value carries over.
#pragma once

#include <string>
#include <vector>

#include "ui/tab_order.h"
#include "versions/release.h"

namespace zembril {

struct MainScreenBuffers {
  ReleaseList releases;             // this frame's release snapshot
  std::vector<std::string> merged;  // this frame's merged version list
  std::string latest_label;         // the settings card's "Dernière version…" entry
  std::string selected_text;        // what the closed version combo box shows
  std::string progress_text;        // the download's progress line
  std::string shown_line;           // the part of the status or progress line that fits
  TabOrder tab_order;               // this frame's controls, in the order Tab visits them
};

}  // namespace zembril
