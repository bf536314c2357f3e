// Picking a skin file and returning to the default skin.
#include "skin/skin_choice.h"

#include <array>
#include <system_error>

#include "platform/file_dialog.h"
#include "skin/skin_loader.h"

namespace zembril {

std::optional<SkinChoiceOutcome> choose_skin_file(const std::filesystem::path& home) {
  static const std::array<FileFilter, 1> filters{{{"Image PNG", {"png"}}}};
  const auto picked = open_file_dialog("Choisir un skin (PNG de 64 \u00d7 64)", filters);
  if (!picked) return std::nullopt;

  // Checked before anything is copied; the pixels themselves are loaded again by the reload.
  if (auto check = load_skin_rgba(*picked); !check) return SkinChoiceOutcome{check.error(), false};
  std::error_code error;
  std::filesystem::create_directories(home, error);
  const std::filesystem::path target = home / "skin.png";
  // Picking skin.png itself leaves nothing to copy: the file already holds the picked bytes.
  if (!error && !std::filesystem::equivalent(*picked, target, error)) {
    error.clear();  // a missing skin.png is no error here; the copy reports its own
    std::filesystem::copy_file(*picked, target, std::filesystem::copy_options::overwrite_existing,
                               error);
  }
  return SkinChoiceOutcome{
      error ? "Impossible de copier le skin : " + error.message() : "Skin choisi.", true};
}

std::string reset_to_default_skin(const std::filesystem::path& home) {
  std::error_code ignored;
  std::filesystem::remove(home / "skin.png", ignored);
  return "Skin par d\u00e9faut.";
}

}  // namespace zembril
