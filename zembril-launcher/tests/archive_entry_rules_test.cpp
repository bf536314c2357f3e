// The rules every archive entry passes, from tables: names, reserved names, kinds, modes, links.
#include "platform/archive_entry_rules.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>

#include <string>

namespace zembril {
namespace {

// Tables of inputs and expected results drive the checks on an archive entry: its name, its kind
// and mode, and the target of a link. The name and kind checks give back either a value or a fault
// text, so a refused row also pins the exact wording. The link check needs an ArchivePathTree
// filled beforehand, because a target is judged against the paths and links recorded there. The
// last test covers how a name is quoted in a message.
TEST(ArchiveEntryRules, NamesAreCheckedWhole) {
  const struct {
    std::string name;
    // The normalised key when accepted is true, otherwise the exact fault text.
    const char* key_or_fault;
    bool accepted, directory;
  } cases[] = {
      {"zembril.exe", "zembril.exe", true, false},
      {"data\\packs\\a.bin", "data/packs/a.bin", true, false},  // both separators
      {"data/", "data", true, true},
      {"/", "absolute path", false, false},
      {"", "empty name", false, false},
      {"/etc/passwd", "absolute path", false, false},
      {"\\\\server\\share", "absolute path", false, false},
      {"C:evil", "absolute path", false, false},
      {"a/../../b", "parent directory component", false, false},
      {"a//b", "empty path component", false, false},
      {"a/\x01b", "control character in name", false, false},
      {"a/b?", "character not allowed on Windows", false, false},
      {"a/b.", "name ends with a dot or a space", false, false},
      {"a/b /c", "name ends with a dot or a space", false, false},
      {"logs/nul.txt", "name reserved on Windows", false, false},
      {"Com7", "name reserved on Windows", false, false},
      {"lpt1 .log", "name reserved on Windows", false, false},
      {"console", "console", true, false},  // only looks reserved
      {"COM0", "COM0", true, false},
      {"..a", "..a", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 20 is the length kept for the destination path, far too small to make any of these names too
    // long.
    const auto checked = check_entry_name(c.name, 20);
    // This has to stop the test on a mismatch: the branches below read the value or the error,
    // whichever the row expects.
    ASSERT_EQ(checked.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(checked->key, c.key_or_fault);
      EXPECT_EQ(checked->directory, c.directory);
    } else {
      EXPECT_EQ(checked.error(), c.key_or_fault);
    }
  }
}

TEST(ArchiveEntryRules, APathTheSystemCannotHoldIsTooLong) {
  // With PATH_MAX at 4096, as on Linux, this is 4096 - 1 - 10 - 1 = 4084 bytes: a destination of
  // 10, one separator and the closing NUL take the rest. One more byte is refused.
  const std::string longest(PATH_MAX - 1 - 10 - 1, 'a');
  EXPECT_TRUE(check_entry_name(longest, 10).has_value());
  EXPECT_EQ(check_entry_name(longest + "a", 10).error(), "path too long");
}

TEST(ArchiveEntryRules, KindsAndModes) {
  const struct {
    bool directory_name;
    mode_t unix_mode;
    const char* key;
    std::optional<EntryKind> kind;  // none: refused
    // Expected permission bits only, without the file type; not read for refused rows.
    mode_t mode;
  } cases[] = {
      {false, 0, "zembril.exe", EntryKind::File, 0755},  // no Unix attributes: the game runs
      {false, 0, "data/zembril.exe", EntryKind::File, 0644},
      {false, 0, "readme.txt", EntryKind::File, 0644},
      {true, 0, "data", EntryKind::Directory, 0755},
      {false, S_IFREG | 06777, "a", EntryKind::File, 0755},  // no set-id bits, no group write
      {false, S_IFDIR | 0500, "d", EntryKind::Directory, 0700},
      {false, S_IFLNK | 0777, "l", EntryKind::Link, 0755},
      {false, S_IFIFO | 0644, "fifo", std::nullopt, 0},
      {false, S_IFCHR | 0644, "dev", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto kind = entry_kind(c.directory_name, c.unix_mode);
    ASSERT_EQ(kind.has_value(), c.kind.has_value());
    if (!kind) {
      EXPECT_EQ(kind.error(), "special file");
      continue;
    }
    EXPECT_EQ(*kind, *c.kind);
    // The entry's own bits are adjusted, not copied: 06777 loses the set-id bits (06000) and the
    // write bits of group and others (022), giving 0755, while a directory at 0500 gains the
    // owner's write bit, giving 0700.
    EXPECT_EQ(entry_mode(*kind, c.unix_mode, c.key), c.mode);
  }
}

TEST(ArchiveEntryRules, LinksStayInsideAndNeverClimbOutOfAnotherLink) {
  // The archive: dir/, dir/up -> (a link), dir/deep/file.
  ArchivePathTree tree;
  const auto up = tree.add_path("dir/up");
  // Only the fact that dir/up is a link is recorded, not where it points, so a ".." after it
  // cannot be worked out from the names.
  tree.mark_link(up);
  tree.add_path("dir/deep/file");
  const auto link = tree.add_path("dir/deep/link");
  const struct {
    const char* target;
    const char* fault;  // nullptr: allowed
  } cases[] = {
      {"file", nullptr},
      {"../deep/file", nullptr},
      {"../../dir", nullptr},
      {"../../..", "link target leaves the destination"},
      {"/etc", "link target leaves the destination"},
      {"../up/..", "link target climbs out of another link"},
      {"missing/../../up", nullptr},  // beyond the archive's paths, then back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Targets are followed from dir/deep, the link's own directory. "../../dir" touches the root
    // and comes back, while "../../.." goes one level above it. "missing/../../up" ends on the
    // link dir/up without climbing from it, so it is allowed.
    const auto fault = link_fault("dir/deep/link", c.target, tree, link);
    if (c.fault == nullptr) {
      // The fault is streamed only when the expectation fails, which is just when it holds a
      // value.
      EXPECT_FALSE(fault) << *fault;
    } else {
      ASSERT_TRUE(fault);
      EXPECT_EQ(*fault, c.fault);
    }
  }
}

TEST(ArchiveEntryRules, MessagesEscapeControlBytes) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x7fb" would be
  // one escape, not 0x7f and then "b".
  EXPECT_EQ(entry_message("a\x01\x7f"
                          "b",
                          "why"),
            "entry \"a\\x01\\x7fb\": why");
}

}  // namespace
}  // namespace zembril
