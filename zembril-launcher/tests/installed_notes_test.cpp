// NOTES.md of an installed version: read whole as UTF-8, nothing on any failure.
#include <gtest/gtest.h>

#include <fstream>

#include "news/changelog.h"
#include "support/temp_dir.h"

namespace zembril {
namespace {

// The folders come first because an ofstream does not create them and a failed open would go
// unnoticed here. Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of
// its statement, so the bytes are in the file before anything reads it.
void write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ReadInstalledNotes, GivesTheFileWholeOrNothing) {
  test::TempDir home;
  const auto versions = home.path() / "versions";
  write_file(versions / "1.2" / "NOTES.md", "## 1.2 — é\r\n- a\r\n");
  // An empty file is still a file: it must give an empty string, not nullopt.
  write_file(versions / "1.3" / "NOTES.md", "");
  // In UTF-8 the byte e9 opens a three-byte sequence, but the "t" after it is no continuation
  // byte, so the text is invalid.
  write_file(versions / "1.4" / "NOTES.md", "## 1.4 \xe9t\xe9\n");  // Latin-1
  // A directory bearing the file's name: the path exists, yet there is no text to read.
  std::filesystem::create_directories(versions / "1.5" / "NOTES.md");
  // What a name of ".." would reach, since versions/../NOTES.md is this file; "/tmp" is tried
  // below because joining an absolute path discards everything before it.
  write_file(home.path() / "NOTES.md", "## outside\n");

  EXPECT_EQ(read_installed_notes(home.path(), "1.2"), "## 1.2 — é\r\n- a\r\n");
  EXPECT_EQ(read_installed_notes(home.path(), "1.3"), "");
  EXPECT_EQ(read_installed_notes(home.path(), "1.4"), std::nullopt);
  EXPECT_EQ(read_installed_notes(home.path(), "1.5"), std::nullopt);
  EXPECT_EQ(read_installed_notes(home.path(), "1.6"), std::nullopt);
  // Names that are not one plain path component never leave versions/<name>/.
  for (const char* name : {"..", "../..", "", "/tmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_installed_notes(home.path(), name), std::nullopt);
  }
}

TEST(ReadInstalledNotes, AFileLargerThan16MiBIsAbsent) {
  // Sparse files: a hole reads as NUL bytes, which are valid UTF-8.
  constexpr std::uintmax_t LIMIT = 16 * 1024 * 1024;
  test::TempDir home;
  const auto versions = home.path() / "versions";
  write_file(versions / "1.2" / "NOTES.md", "## 1.2\n");
  write_file(versions / "1.3" / "NOTES.md", "## 1.3\n");
  // The limit is inclusive: 16777216 bytes are read whole, and one byte more makes the file count
  // as absent.
  std::filesystem::resize_file(versions / "1.2" / "NOTES.md", LIMIT);
  std::filesystem::resize_file(versions / "1.3" / "NOTES.md", LIMIT + 1);
  const auto within = read_installed_notes(home.path(), "1.2");
  ASSERT_TRUE(within.has_value());
  EXPECT_EQ(within->size(), LIMIT);
  EXPECT_EQ(read_installed_notes(home.path(), "1.3"), std::nullopt);
}

TEST(ReadInstalledNotes, UnreadableFileIsAbsent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  test::TempDir home;
  const auto file = home.path() / "versions" / "1.2" / "NOTES.md";
  write_file(file, "## 1.2\n");
  // Only the file loses its permissions; its folder keeps them, so the temporary home can still be
  // deleted.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  EXPECT_EQ(read_installed_notes(home.path(), "1.2"), std::nullopt);
}

}  // namespace
}  // namespace zembril
