// The two skin actions of the profile card: pick a PNG to become skin.png, or go back to the
// default skin. Both run on the UI thread in the frame of the click.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zembril {

struct SkinChoiceOutcome {
  std::string status;           // the new status line
  bool reload_preview = false;  // the copy was tried: the preview is loaded again
};

// Native dialog, check, copy to home/skin.png. Nothing when the dialog was cancelled: then
// nothing changed at all.
std::optional<SkinChoiceOutcome> choose_skin_file(const std::filesystem::path& home);

// Removes home/skin.png (a failure is ignored); gives the status line. The preview is then
// loaded again.
std::string reset_to_default_skin(const std::filesystem::path& home);

}  // namespace zembril
