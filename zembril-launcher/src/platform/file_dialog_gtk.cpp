// The file-open dialog on Linux: GTK 3's GtkFileChooserNative, which goes through the desktop
// portal where one runs, run modally on the UI thread. GTK and the fifty libraries it brings are
// loaded when the dialog is first opened, not at start: the launcher does not link them.
#include <dlfcn.h>
#include <gtk/gtk.h>

#include <cctype>
#include <optional>

#include "platform/file_dialog.h"

namespace zembril {

namespace {

// The few GTK, GObject and GLib functions the dialog calls, looked up in GTK's library (which
// brings GObject and GLib with it).
struct Gtk {
  decltype(&gtk_init_check) init_check = nullptr;
  decltype(&gtk_file_chooser_native_new) file_chooser_native_new = nullptr;
  decltype(&gtk_file_chooser_set_select_multiple) file_chooser_set_select_multiple = nullptr;
  decltype(&gtk_file_filter_new) file_filter_new = nullptr;
  decltype(&gtk_file_filter_set_name) file_filter_set_name = nullptr;
  decltype(&gtk_file_filter_add_pattern) file_filter_add_pattern = nullptr;
  decltype(&gtk_file_chooser_add_filter) file_chooser_add_filter = nullptr;
  decltype(&gtk_native_dialog_set_modal) native_dialog_set_modal = nullptr;
  decltype(&gtk_native_dialog_run) native_dialog_run = nullptr;
  decltype(&gtk_file_chooser_get_filename) file_chooser_get_filename = nullptr;
  decltype(&gtk_events_pending) events_pending = nullptr;
  decltype(&gtk_main_iteration) main_iteration = nullptr;
  decltype(&g_object_unref) object_unref = nullptr;
  decltype(&g_free) free = nullptr;
};

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// GTK loaded and started on this display, or nothing when it cannot be (then no dialog shows).
// The library stays loaded: GTK cannot be unloaded once started.
const Gtk* gtk() {
  static const std::optional<Gtk> loaded = []() -> std::optional<Gtk> {
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    Gtk g;
    const bool found =
        resolve(library, "gtk_init_check", g.init_check) &&
        resolve(library, "gtk_file_chooser_native_new", g.file_chooser_native_new) &&
        resolve(library, "gtk_file_chooser_set_select_multiple",
                g.file_chooser_set_select_multiple) &&
        resolve(library, "gtk_file_filter_new", g.file_filter_new) &&
        resolve(library, "gtk_file_filter_set_name", g.file_filter_set_name) &&
        resolve(library, "gtk_file_filter_add_pattern", g.file_filter_add_pattern) &&
        resolve(library, "gtk_file_chooser_add_filter", g.file_chooser_add_filter) &&
        resolve(library, "gtk_native_dialog_set_modal", g.native_dialog_set_modal) &&
        resolve(library, "gtk_native_dialog_run", g.native_dialog_run) &&
        resolve(library, "gtk_file_chooser_get_filename", g.file_chooser_get_filename) &&
        resolve(library, "gtk_events_pending", g.events_pending) &&
        resolve(library, "gtk_main_iteration", g.main_iteration) &&
        resolve(library, "g_object_unref", g.object_unref) && resolve(library, "g_free", g.free);
    if (!found || !g.init_check(nullptr, nullptr)) return std::nullopt;
    return g;
  }();
  return loaded ? &*loaded : nullptr;
}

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
void drain_gtk_events(const Gtk& g) {
  while (g.events_pending()) g.main_iteration();
}

}  // namespace

std::optional<std::filesystem::path> native_open_file_dialog(std::string_view title,
                                                             std::span<const FileFilter> filters) {
  const Gtk* g = gtk();
  if (!g) return std::nullopt;

  const std::string title_text(title);
  GtkFileChooserNative* dialog = g->file_chooser_native_new(
      title_text.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  // GTK's checked casts call into GObject; the native chooser is a GtkNativeDialog and
  // implements GtkFileChooser, so plain casts are what those checks would give.
  auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
  auto* native = reinterpret_cast<GtkNativeDialog*>(dialog);
  g->file_chooser_set_select_multiple(chooser, FALSE);
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = g->file_filter_new();
    g->file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions)
      g->file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
    g->file_chooser_add_filter(chooser, gtk_filter);  // the chooser takes the reference
  }
  g->native_dialog_set_modal(native, TRUE);

  std::optional<std::filesystem::path> chosen;
  if (g->native_dialog_run(native) == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = g->file_chooser_get_filename(chooser)) {
      chosen = std::filesystem::path(file);
      g->free(file);
    }
  }
  g->object_unref(dialog);
  drain_gtk_events(*g);
  return chosen;
}

}  // namespace zembril
