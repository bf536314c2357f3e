// The native dialog that opens one file. Blocks the calling (UI) thread until it is closed.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembril {

struct FileFilter {
  std::string name;                     // shown to the player, such as "Image PNG"
  std::vector<std::string> extensions;  // without the dot, such as "png"
};

// The chosen path, or nothing when the player cancels (or no dialog can be shown).
std::optional<std::filesystem::path> open_file_dialog(std::string_view title,
                                                      std::span<const FileFilter> filters);

// Tests put their own dialog in place of the native one; an empty function restores it.
using FileDialogOverride = std::function<std::optional<std::filesystem::path>(
    std::string_view title, std::span<const FileFilter> filters)>;
void set_file_dialog_override(FileDialogOverride dialog);

// The platform's own dialog (one implementation file per platform).
std::optional<std::filesystem::path> native_open_file_dialog(std::string_view title,
                                                             std::span<const FileFilter> filters);

}  // namespace zembril
