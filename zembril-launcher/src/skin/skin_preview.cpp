// Loads the preview skin on the UI thread and makes its 64 x 64 texture.
#include "skin/skin_preview.h"

#include <system_error>

#include "skin/skin_loader.h"

namespace zembril {

SkinPreview load_skin_preview(const std::filesystem::path& home,
                              const std::optional<std::filesystem::path>& sibling_root,
                              GuiContext& gui) {
  SkinPreview preview;
  const std::filesystem::path custom = home / "skin.png";
  std::error_code error;
  // The error_code overload makes a failed check count as false instead of throwing, so an
  // unreadable home falls through to the sibling's skin.
  preview.custom_skin = std::filesystem::is_regular_file(custom, error);

  std::optional<std::filesystem::path> source;
  if (preview.custom_skin) {
    source = custom;
  } else if (sibling_root) {
    source = *sibling_root / DEFAULT_SKIN_PATH;
  }
  if (!source) return preview;

  const auto pixels = load_skin_rgba(*source);
  // On failure the loader's message is dropped and custom_skin keeps its value, so a broken
  // skin.png gives true with a null texture.
  if (pixels) preview.texture = gui.create_texture(*pixels, SKIN_SIZE, SKIN_SIZE);
  return preview;
}

}  // namespace zembril
