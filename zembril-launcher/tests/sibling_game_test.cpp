// The sibling game: zembril.exe beside the launcher and the nearest `packs` directory above it.
#include "versions/sibling_game.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/executable_path.h"
#include "support/game_script.h"
#include "support/temp_dir.h"

namespace zembril {
namespace {

// Builds small directory trees and checks what find_sibling_game reports for a launcher path
// inside them. A result needs both a zembril.exe beside the launcher and a packs directory there
// or above; root is the directory that holds packs, not packs itself. The table covers which packs
// wins and what does not count, a second test repeats the lookup through symbolic links, and the
// last one checks executable_path on the running test program.
TEST(SiblingGame, FindsTheNearestPacksDirectoryAndTheExecutableBesideTheLauncher) {
  struct Case {
    const char* what;
    bool packs_in_parent, packs_in_bin, packs_file_in_bin, exe_in_bin;
    const char* root;  // relative to the temporary directory; nullptr: no sibling game
  } cases[] = {
      {"packs in the parent", true, false, false, true, "game"},
      {"packs in bin itself wins", true, true, false, true, "game/bin"},
      {"no zembril.exe beside the launcher", true, true, false, false, nullptr},
      {"a file named packs does not count", false, false, true, true, nullptr},
      {"a file named packs is passed over for the parent", true, false, true, true, "game"},
      {"no packs anywhere", false, false, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each row, so that no packs or executable is left over from the row
    // before.
    test::TempDir dir;
    auto bin = dir.path() / "game" / "bin";
    std::filesystem::create_directories(bin);
    if (c.packs_in_parent) std::filesystem::create_directory(dir.path() / "game" / "packs");
    if (c.packs_in_bin) std::filesystem::create_directory(bin / "packs");
    // Takes the same path as the packs directory in bin, so a row may set one of the two flags but
    // not both.
    if (c.packs_file_in_bin) std::ofstream(bin / "packs") << "not a directory";
    if (c.exe_in_bin) test::write_script(bin / "zembril.exe", "exit 0");

    // The launcher file is never created: the lookup works from the path alone.
    auto found = find_sibling_game(bin / "zembril-launcher");
    if (!c.root) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->root, dir.path() / c.root);
    EXPECT_EQ(found->exe, bin / "zembril.exe");
  }
}

TEST(SiblingGame, LinksAreFollowed) {
  test::TempDir dir;
  auto bin = dir.path() / "bin";
  std::filesystem::create_directories(dir.path() / "real_packs");
  std::filesystem::create_directories(bin);
  // The link is named packs while its target is not, so the entry's name and the target's type are
  // what count.
  std::filesystem::create_directory_symlink(dir.path() / "real_packs", bin / "packs");
  test::write_script(dir.path() / "real_game", "exit 0");
  std::filesystem::create_symlink(dir.path() / "real_game", bin / "zembril.exe");
  auto found = find_sibling_game(bin / "zembril-launcher");
  ASSERT_TRUE(found.has_value());
  // The root is the directory holding the link, not the one holding real_packs.
  EXPECT_EQ(found->root, bin);
}

TEST(SiblingGame, TheRunningExecutableIsKnown) {
  auto exe = executable_path();
  ASSERT_TRUE(exe.has_value());
  EXPECT_TRUE(std::filesystem::is_regular_file(*exe));
  // Tied to the name of the test program, so renaming that build target means changing this line.
  EXPECT_EQ(exe->filename(), "zembril-launcher-tests");
}

}  // namespace
}  // namespace zembril
