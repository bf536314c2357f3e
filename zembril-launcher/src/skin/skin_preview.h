// Which skin the profile card shows, and the preview texture made from it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/gui_context.h"

namespace zembril {

struct SkinPreview {
  bool custom_skin = false;          // skin.png in the home was a regular file
  std::shared_ptr<Texture> texture;  // absent when nothing could be loaded
};

// skin.png in the home when it is a regular file, else the sibling game's default skin, else
// nothing. A failure gives no texture and no message; no other source is tried after it.
SkinPreview load_skin_preview(const std::filesystem::path& home,
                              const std::optional<std::filesystem::path>& sibling_root,
                              GuiContext& gui);

}  // namespace zembril
