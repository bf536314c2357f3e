// Picking a skin file and returning to the default skin.
#include "skin/skin_choice.h"

#include <array>
#include <system_error>

#include "platform/file_dialog.h"
#include "skin/skin_loader.h"

namespace zembril {

void choose_skin_file(LauncherApp& app, const std::shared_ptr<GuiContext>& gui) {
  static const std::array<FileFilter, 1> filters{{{"Image PNG", {"png"}}}};
  const auto picked = open_file_dialog("Choisir un skin (PNG de 64 \u00d7 64)", filters);
  if (!picked) return;

  // Checked before anything is copied; the pixels themselves are loaded again by the reload.
  if (auto check = load_skin_rgba(*picked); !check) {
    app.status = check.error();
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(app.home, error);
  const std::filesystem::path target = app.home / "skin.png";
  // Picking skin.png itself leaves nothing to copy: the file already holds the picked bytes.
  if (!error && !std::filesystem::equivalent(*picked, target, error)) {
    error.clear();  // a missing skin.png is no error here; the copy reports its own
    std::filesystem::copy_file(*picked, target, std::filesystem::copy_options::overwrite_existing,
                               error);
  }
  app.status = error ? "Impossible de copier le skin : " + error.message() : "Skin choisi.";
  app.reload_skin_preview(gui);
}

void reset_to_default_skin(LauncherApp& app, const std::shared_ptr<GuiContext>& gui) {
  std::error_code ignored;
  std::filesystem::remove(app.home / "skin.png", ignored);
  app.status = "Skin par d\u00e9faut.";
  app.reload_skin_preview(gui);
}

}  // namespace zembril
