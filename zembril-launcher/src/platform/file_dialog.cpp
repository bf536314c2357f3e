// Chooses between the native file dialog and the one a test put in its place.
#include "platform/file_dialog.h"

#include <utility>

namespace zembril {

namespace {
// UI thread only, like the dialog itself.
FileDialogOverride& dialog_override() {
  static FileDialogOverride dialog;
  return dialog;
}
}  // namespace

void set_file_dialog_override(FileDialogOverride dialog) {
  dialog_override() = std::move(dialog);
}

std::optional<std::filesystem::path> open_file_dialog(std::string_view title,
                                                      std::span<const FileFilter> filters) {
  if (dialog_override()) return dialog_override()(title, filters);
  return native_open_file_dialog(title, filters);
}

}  // namespace zembril
