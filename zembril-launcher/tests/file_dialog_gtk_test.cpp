// The GTK file dialog's library comes into the process when the dialog is first opened, and
// the dialog gives nothing where GTK cannot start (no display).
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_dialog.h"
#include "support/env_override.h"

namespace zembril {
namespace {

bool gtk_mapped() {
  std::ifstream maps("/proc/self/maps");
  const std::string text{std::istreambuf_iterator<char>(maps), {}};
  return text.find("libgtk-3.so") != std::string::npos;
}

TEST(FileDialogGtk, GtkIsLoadedWhenTheDialogFirstOpensAndNotBefore) {
  EXPECT_FALSE(gtk_mapped());
  test::EnvOverride env;
  env.unset("DISPLAY");
  env.unset("WAYLAND_DISPLAY");
  const std::array filters{FileFilter{"Image PNG", {"png"}}};
  EXPECT_EQ(native_open_file_dialog("Choisir un skin", filters), std::nullopt);
  EXPECT_TRUE(gtk_mapped());
  // Asked again, it still gives nothing and does not try to start GTK twice.
  EXPECT_EQ(native_open_file_dialog("Choisir un skin", filters), std::nullopt);
}

}  // namespace
}  // namespace zembril
