// ZIP extraction: contents and modes land in the destination, and every hostile or unreadable
// archive fails before anything is written, with nothing outside the destination.
#include "platform/zip_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"
#include "support/test_zip.h"

namespace zembril {
namespace {

namespace fs = std::filesystem;
using test::zip_dir;
using test::zip_file;
using test::zip_symlink;
using test::ZipEntry;

// Builds small archives, extracts them and compares the resulting tree or the error. Most tests
// pass a list of entries to the fixture's extract(), which writes the archive and unpacks it into
// a sibling directory; tests of damaged, missing or timed archives call extract_zip themselves.
// Success is judged by reading contents, modes and links back from the destination. Refusals are
// judged by a piece of the message and, where the archive must be rejected up front, by the
// destination not existing at all.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses lstat, so a link is examined itself and not its target. The mask keeps the set-id and
// sticky bits beside the permissions. On failure the result has all bits set, which no masked mode
// can equal.
unsigned mode_of(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0xFFFFFFFF;
  return st.st_mode & 07777;
}

// The fixture never creates the destination. That is what lets a test take its absence as proof
// that extraction stopped before writing.
class ZipExtract : public ::testing::Test {
 protected:
  // Writes the archive beside the destination and extracts it.
  std::expected<void, ZipExtractError> extract(const std::vector<ZipEntry>& entries,
                                               unsigned threads = 0) {
    // Tests with a table call this repeatedly on one path, so each archive has to replace the one
    // before.
    test::write_zip(archive_, entries);
    return extract_zip(archive_, dest_, threads);
  }

  // Only the archive and, when extraction started, the destination lie in the work directory.
  void expect_nothing_outside() {
    // Looks only at the top level of the work directory. That is where a name such as "../x" or a
    // file written through a link to "../outside" would land.
    for (const auto& item : fs::directory_iterator(dir_.path()))
      EXPECT_TRUE(item.path() == archive_ || item.path() == dest_) << item.path();
  }

  // Must stay the first member: members are initialized in declaration order, and both paths below
  // are built from it.
  test::TempDir dir_;
  fs::path archive_ = dir_.path() / "game.zip";
  fs::path dest_ = dir_.path() / "stage";
};

TEST_F(ZipExtract, WritesFilesFoldersAndMaskedModes) {
  ZipEntry stored = zip_file("data/stored.bin", std::string(1000, 'x'));
  stored.method = test::ZipMethod::Store;
  // "data/deep/er" has no entry of its own, so the extractor must create missing parents. The
  // other entries cover both storage methods, an explicit directory, an empty file and unusual
  // modes.
  auto result = extract({
      zip_file("zembril.exe", "#!/bin/sh\n", 0755),
      zip_file("NOTES.md", "## notes", 0644),
      zip_dir("data/"),
      stored,
      zip_file("data/deep/er/file.txt", "deep", 0600),
      zip_file("setid", "s", 06777),
      zip_file("empty", ""),
  });
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(read_file(dest_ / "zembril.exe"), "#!/bin/sh\n");
  EXPECT_EQ(read_file(dest_ / "NOTES.md"), "## notes");
  EXPECT_EQ(read_file(dest_ / "data/stored.bin"), std::string(1000, 'x'));
  EXPECT_EQ(read_file(dest_ / "data/deep/er/file.txt"), "deep");
  // read_file also returns an empty string for an absent file, so the empty entry is checked by
  // its presence.
  EXPECT_TRUE(fs::is_regular_file(dest_ / "empty"));
  EXPECT_EQ(mode_of(dest_ / "zembril.exe"), 0755u);
  EXPECT_EQ(mode_of(dest_ / "NOTES.md"), 0644u);
  EXPECT_EQ(mode_of(dest_ / "data/deep/er/file.txt"), 0600u);
  // Masking 06777 with 0755 leaves 0755, while 0644 and 0600 above pass through unchanged.
  EXPECT_EQ(mode_of(dest_ / "setid"), 0755u) << "no set-id bits, no group or other write";
}

// Without stored modes a file gets 0644. The exception needs both the name and the place:
// zembril.exe at the top gets 0755, the one in bin does not.
TEST_F(ZipExtract, ArchiveWithoutUnixAttributesMakesOnlyTopLevelGameExecutable) {
  auto result = extract({test::zip_windows_file("zembril.exe", "MZ"),
                         test::zip_windows_file("bin/zembril.exe", "MZ"),
                         test::zip_windows_file("NOTES.md", "n")});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(mode_of(dest_ / "zembril.exe"), 0755u);
  EXPECT_EQ(mode_of(dest_ / "bin/zembril.exe"), 0644u);
  EXPECT_EQ(mode_of(dest_ / "NOTES.md"), 0644u);
}

TEST_F(ZipExtract, ReadOnlyDirectoryStillReceivesItsFilesAndStaysRemovable) {
  auto result = extract({zip_dir("ro", 0555), zip_file("ro/inside.txt", "in")});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(read_file(dest_ / "ro/inside.txt"), "in");
  // The owner's write bit is added: 0555 with 0200 is 0755. Without it an ordinary user could
  // neither create the file inside nor delete it later. Root can do both regardless, so the mode
  // is checked as well.
  EXPECT_EQ(mode_of(dest_ / "ro"), 0755u);
  std::error_code error;
  fs::remove_all(dest_, error);
  EXPECT_FALSE(error) << error.message();
}

// The reason is a piece of the expected message, not the whole text.
struct RefusedName {
  const char* name;
  const char* reason;
};

TEST_F(ZipExtract, RefusesUnsafeOrNonWindowsNamesBeforeWritingAnything) {
  // The rows also fix which rule answers first. ".." ends with a dot but is reported as a parent
  // component, while "." falls under the dot rule. "c:x" is a drive path, but the colon in
  // "dir/a:b" is only a forbidden character. Reserved names are matched without regard to case and
  // up to the first dot, ignoring a space before it, so "NUL .txt" and "Aux.tar.gz" are both
  // refused.
  const RefusedName cases[] = {
      {"../x", "parent directory component"},
      {"a/../../x", "parent directory component"},
      {"..\\x", "parent directory component"},
      {"/abs", "absolute path"},
      {"\\abs", "absolute path"},
      {"C:\\x", "absolute path"},
      {"c:x", "absolute path"},
      {"CON.txt", "reserved on Windows"},
      {"dir/con", "reserved on Windows"},
      {"Aux.tar.gz", "reserved on Windows"},
      {"NUL .txt", "reserved on Windows"},
      {"com1", "reserved on Windows"},
      {"LPT9.log", "reserved on Windows"},
      {"a<b", "not allowed on Windows"},
      {"a>b", "not allowed on Windows"},
      {"dir/a:b", "not allowed on Windows"},
      {"a\"b", "not allowed on Windows"},
      {"a|b", "not allowed on Windows"},
      {"a?b", "not allowed on Windows"},
      {"a*b", "not allowed on Windows"},
      {"tab\there", "control character"},
      {"dot./x", "ends with a dot or a space"},
      {"space ", "ends with a dot or a space"},
      {"./x", "ends with a dot or a space"},
      {"a//b", "empty path component"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The harmless entry comes first, so an extractor that checked names only as it reached them
    // would already have written it.
    auto result = extract({zip_file("first.txt", "written first?"), zip_file(c.name, "bad")});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ZipExtractError::Kind::Archive);
    EXPECT_NE(result.error().message.find(c.reason), std::string::npos) << result.error().message;
    EXPECT_FALSE(fs::exists(dest_)) << "checked before anything is written";
    expect_nothing_outside();
  }
}

// The refused name reaches the player with its control bytes as lower-case \x escapes. (Only
// tab, CR and LF keep a name ASCII for libzip; other control bytes make it read as CP437.)
TEST_F(ZipExtract, ControlBytesOfARefusedNameAreEscapedInTheMessage) {
  auto result = extract({zip_file("tab\there\r\x7f", "bad")});
  ASSERT_FALSE(result);
  // The doubled backslashes stand for literal text: the single tab byte must appear as the four
  // characters \x09, with its leading zero.
  EXPECT_NE(result.error().message.find("entry \"tab\\x09here\\x0d\\x7f\": "), std::string::npos)
      << result.error().message;
}

// Each name sits just beside a rule: "CONSOLE" merely begins with a device name, "com10" has two
// digits, "COM0" is not a reserved number, and "1..2" holds two dots without being a parent
// component.
TEST_F(ZipExtract, AcceptsNamesThatOnlyLookReserved) {
  auto result =
      extract({zip_file("CONSOLE.txt", "1"), zip_file("com10", "2"), zip_file("COM0", "3"),
               zip_file(".hidden", "4"), zip_file("1..2/a.b.c", "5"), zip_file("win\\style", "6")});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(read_file(dest_ / "1..2/a.b.c"), "5");
  EXPECT_EQ(read_file(dest_ / "win/style"), "6") << "a backslash separates components";
}

TEST_F(ZipExtract, RefusesOtherMethodsAndEncryption) {
  const ZipEntry bzip2 = test::zip_bzip2_file("zembril.exe", "payload");
  const ZipEntry encrypted = test::zip_encrypted_file("zembril.exe", "payload");
  const std::pair<ZipEntry, const char*> cases[] = {
      {bzip2, "Compression method not supported"},
      {encrypted, "Encryption method not supported"},
  };
  for (const auto& [entry, text] : cases) {
    SCOPED_TRACE(text);
    // A readable entry precedes the unsupported one, so the missing destination shows that methods
    // and encryption are checked for the whole archive before writing.
    auto result = extract({zip_file("NOTES.md", "n"), entry});
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find(text), std::string::npos) << result.error().message;
    EXPECT_FALSE(fs::exists(dest_));
  }
}

TEST_F(ZipExtract, DamagedArchivesFailWithTheReadersText) {
  // The game is stored uncompressed so that its 4096 bytes appear verbatim in the archive and can
  // be found and altered below.
  const std::string good = test::zip_bytes({[] {
                                              ZipEntry e =
                                                  zip_file("zembril.exe", std::string(4096, 'g'));
                                              e.method = test::ZipMethod::Store;
                                              return e;
                                            }(),
                                            zip_file("NOTES.md", "n")});
  std::string flipped = good;
  flipped[flipped.find(std::string(64, 'g')) + 100] = 'h';  // stored data: only the CRC sees it
  // The first three fail on opening; the half archive has lost the directory that a ZIP keeps at
  // its end. The flipped one still opens normally and fails only when its data is read.
  const std::pair<std::string, const char*> cases[] = {
      {"this is not an archive at all", "Not a zip archive"},
      {"", "Not a zip archive"},
      {good.substr(0, good.size() / 2), "Not a zip archive"},
      {flipped, "CRC error"},
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(text);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the extractor opens the file.
    std::ofstream(archive_, std::ios::binary | std::ios::trunc) << bytes;
    // A CRC error appears only while data is being read, so the destination may exist afterwards.
    // It is cleared before each case, and its absence is not checked here.
    fs::remove_all(dest_);
    auto result = extract_zip(archive_, dest_, 1);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ZipExtractError::Kind::Archive);
    EXPECT_NE(result.error().message.find(text), std::string::npos) << result.error().message;
    expect_nothing_outside();
  }
}

TEST_F(ZipExtract, MissingArchiveFileGivesTheSystemText) {
  auto result = extract_zip(dir_.path() / "absent.zip", dest_);
  ASSERT_FALSE(result);
  // A file that cannot be opened has its own kind, apart from Archive for bad contents. The
  // message is compared whole, so it must be the system's text with nothing added.
  EXPECT_EQ(result.error().kind, ZipExtractError::Kind::OpenFile);
  EXPECT_EQ(result.error().message, "No such file or directory");
}

TEST_F(ZipExtract, LinksInsideTheDestinationAreCreated) {
  // Targets count from the link's own directory: "../NOTES.md" in lib climbs one level from depth
  // one and ends at the top of the destination, still inside.
  auto result = extract({zip_file("lib/libgame.so.1", "elf"),
                         zip_symlink("lib/libgame.so", "libgame.so.1"), zip_file("NOTES.md", "n"),
                         zip_symlink("lib/notes", "../NOTES.md"), zip_symlink("here", ".")});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_TRUE(fs::is_symlink(dest_ / "lib/libgame.so"));
  EXPECT_EQ(fs::read_symlink(dest_ / "lib/libgame.so"), "libgame.so.1");
  // Reading through the link shows that the relative target also resolves on disk.
  EXPECT_EQ(read_file(dest_ / "lib/libgame.so"), "elf");
  EXPECT_EQ(read_file(dest_ / "lib/notes"), "n");
}

TEST_F(ZipExtract, LinksThatCouldLeadOutsideAreRefused) {
  // Depth decides: "sub/out" starts one level down, so "../../outside" goes from 1 to 0 to -1 and
  // leaves. By text alone "here/../outside" goes 1, 0, 1 and seems to stay inside. Since "here" is
  // the destination itself, ".." really leads to its parent.
  const std::pair<std::vector<ZipEntry>, const char*> cases[] = {
      {{zip_symlink("out", "../outside")}, "leaves the destination"},
      {{zip_symlink("sub/out", "../../outside")}, "leaves the destination"},
      {{zip_symlink("abs", "/etc/passwd")}, "leaves the destination"},
      {{zip_symlink("drive", "C:\\Windows")}, "leaves the destination"},
      // "here/.." climbs above the destination once the system follows "here".
      {{zip_symlink("here", "."), zip_symlink("escape", "here/../outside")},
       "climbs out of another link"},
      // Writing through a link is never allowed, whatever it points to.
      {{zip_dir("sub"), zip_symlink("l", "sub"), zip_file("l/x", "through")}, "inside a link"},
      {{zip_symlink("empty", "")}, "bad length"},
  };
  for (const auto& [entries, text] : cases) {
    SCOPED_TRACE(text);
    auto result = extract(entries);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find(text), std::string::npos) << result.error().message;
    EXPECT_FALSE(fs::exists(dest_));
    expect_nothing_outside();
  }
}

// "d/d/…/d/" with `count` components before `last`.
std::string deep_name(std::size_t count, std::string_view last, char separator = '/') {
  std::string name;
  // Each component takes two characters, the letter and its separator, so the reservation is
  // exact. deep_name(3, "up") gives "d/d/d/up".
  name.reserve(count * 2 + last.size());
  for (std::size_t i = 0; i < count; ++i) (name += 'd') += separator;
  return name += last;
}

// Checking such names took minutes before it was linear; the sanitizers slow every step.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto DEEP_NAMES_BOUND = std::chrono::seconds(10);
#else
constexpr auto DEEP_NAMES_BOUND = std::chrono::seconds(2);
#endif

TEST_F(ZipExtract, DeepNamesAreRefusedAtOnce) {
  // Names of the longest kind a ZIP holds, tens of thousands of components each.
  const char separators[] = {'/', '\\'};
  for (char separator : separators) {
    SCOPED_TRACE(separator);
    std::vector<ZipEntry> entries{zip_file("zembril.exe", "game")};
    // 32765 components make 65530 characters, and the number adds one or two, just under the 65535
    // that a ZIP name's 16-bit length can hold. The number also keeps the names distinct.
    for (int i = 0; i < 40; ++i)
      entries.push_back(zip_file(deep_name(32765, std::to_string(i), separator), "x"));
    test::write_zip(archive_, entries);
    // The clock starts after the archive is written, so only the extraction is timed.
    const auto start = std::chrono::steady_clock::now();
    auto result = extract_zip(archive_, dest_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, DEEP_NAMES_BOUND);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("path too long"), std::string::npos)
        << result.error().message.substr(0, 200);
    EXPECT_FALSE(fs::exists(dest_));
    expect_nothing_outside();
  }
}

TEST_F(ZipExtract, LongNamesThatTheSystemHoldsAreWritten) {
  // The limit counts the destination's path: the longest name that fits, and one more.
  const std::size_t room = PATH_MAX - 1 - (dest_.native().size() + 1);
  // Directories of 200 characters keep each component within the usual limit of 255 while the path
  // grows by 201 at a time. The loop leaves between 1 and 201 characters, so the final file name
  // is never empty. For a room of 4064 it stops at 4020 and adds 44.
  std::string fits;
  while (fits.size() + 201 < room) fits += std::string(200, 'd') + "/";
  fits += std::string(room - fits.size(), 'f');
  const std::string deep = deep_name(1000, "deep");
  // The link lies three directories down and climbs two, so its target stays inside the
  // destination.
  auto result = extract(
      {zip_file(fits, "long"), zip_file(deep, "deep"), zip_symlink(deep_name(3, "up"), "../../x")});
  ASSERT_TRUE(result) << result.error().message.substr(result.error().message.size() - 100);
  EXPECT_EQ(read_file(dest_ / fits), "long");
  EXPECT_EQ(read_file(dest_ / deep), "deep");

  fs::remove_all(dest_);
  // One character more than the name that just fitted, so the limit is tested from both sides.
  result = extract({zip_file(fits + "g", "one too many")});
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message.find("path too long"), std::string::npos);
}

TEST_F(ZipExtract, ManyFilesOnSeveralThreads) {
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 300; ++i) {
    // The 300 files share seven directories that have no entries, so files handled by different
    // threads need the same parents.
    ZipEntry e = zip_file("d" + std::to_string(i % 7) + "/f" + std::to_string(i), "");
    // Sizes run from 0 to 39169 bytes, so the first file is empty. Each file has its own seed, and
    // contents swapped between files would show up.
    e.generated = test::GeneratedContent{static_cast<std::uint64_t>(i * 131),
                                         static_cast<std::uint64_t>(i), i % 2 == 0};
    // The remainders by 2 and by 3 combine freely, so both kinds of content occur with both
    // methods.
    e.method = i % 3 == 0 ? test::ZipMethod::Store : test::ZipMethod::Deflate;
    entries.push_back(e);
  }
  auto result = extract(entries, 4);
  ASSERT_TRUE(result) << result.error().message;
  for (const auto& e : entries) {
    // Stops at the first mismatch instead of printing whole file contents for every entry.
    ASSERT_EQ(read_file(dest_ / e.name), test::generated_bytes(*e.generated)) << e.name;
  }
}

TEST_F(ZipExtract, RepeatedNameKeepsTheLastEntry) {
  // The writer refuses the same name twice; a backslash spelling maps to the same path.
  auto result = extract({zip_file("x/a.txt", "one"), zip_file("x\\a.txt", "two")});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(read_file(dest_ / "x/a.txt"), "two");
}

}  // namespace
}  // namespace zembril
