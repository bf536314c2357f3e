// The file-open dialog on Linux: GTK 3's GtkFileChooserNative, which goes through the desktop
// portal where one runs, run modally on the UI thread.
#include <gtk/gtk.h>

#include <cctype>

#include "platform/file_dialog.h"

namespace zembril {

namespace {

// "png" -> "*.[pP][nN][gG]": extensions match in any case, as players expect.
std::string any_case_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// Lets GTK finish closing the dialog before the launcher's frame loop resumes.
void drain_gtk_events() {
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

std::optional<std::filesystem::path> native_open_file_dialog(std::string_view title,
                                                             std::span<const FileFilter> filters) {
  static const bool gtk_ready = gtk_init_check(nullptr, nullptr);
  if (!gtk_ready) return std::nullopt;

  const std::string title_text(title);
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title_text.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions)
      gtk_file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // the chooser takes the reference
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);

  std::optional<std::filesystem::path> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(chooser)) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  g_object_unref(dialog);
  drain_gtk_events();
  return chosen;
}

}  // namespace zembril
