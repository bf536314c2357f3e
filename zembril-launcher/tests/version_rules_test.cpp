// Version names: validity, numeric order, the stable newest-first sort, merged lists and the
// installed versions found in a real temporary home.
#include "versions/version_rules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace zembril {
namespace {

using Names = std::vector<std::string>;

// Checks the version functions with tables of literal cases, then with directories built on disk.
// The text functions come first: validity, parsing into numbers, comparing, sorting and merging.
// The InstalledVersions tests then lay out version directories in a temporary home and compare
// what the listing and the single-name check say about them. Each table loop sets a trace, so a
// failure names its row.
TEST(VersionRules, ValidNames) {
  for (const char* name : {"1", "0", "1.", "1..2", "007", "1.0.1", "4294967296"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(is_valid_version_name(name));
  }
  for (const char* name : {"", ".1", ".", "1.0-beta", "1a", " 1", "1.0 ", "+1", "-1", "rc1", "1,0",
                           "\xd9\xa1" /* ARABIC-INDIC DIGIT ONE */}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_valid_version_name(name));
  }
}

// A piece that is not all digits, or whose value exceeds 32 bits, counts as 0 and parsing goes on.
// So "1.-2.x" gives {1, 0, 0}, and "1.2a" gives {1, 0} rather than keeping the leading 2. The
// empty string is still one piece, {0}.
TEST(VersionRules, NumberListsCountEveryPiece) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> numbers;
  };
  // Overflow goes by value, not by length: the 13 digits of "0000000000012" are 12, while
  // 4294967296, one above the largest 32-bit number, becomes 0.
  const Case cases[] = {
      {"1.0.1", {1, 0, 1}},
      {"1..2", {1, 0, 2}},
      {"1.", {1, 0}},
      {"", {0}},
      {"007", {7}},
      {"0000000000012", {12}},
      {"4294967295", {4294967295}},
      {"4294967296", {0}},
      {"+5.+", {5, 0}},
      {"1.-2.x", {1, 0, 0}},
      {"1.2a", {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_version_numbers(c.name), c.numbers);
  }
}

// Equal here means equal rank, not equal text: "1.01" and "1.1" both parse to {1, 1}. A missing
// piece is not filled with 0, so "1.0" is older than "1.0.0".
TEST(VersionRules, OrderIsNumericWithShorterPrefixOlder) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering order;
  };
  const Case cases[] = {
      {"1.10", "1.9", std::strong_ordering::greater},
      {"2", "1.99.99", std::strong_ordering::greater},
      {"1.0", "1.0.0", std::strong_ordering::less},
      {"1.01", "1.1", std::strong_ordering::equal},
      {"1.", "1.0", std::strong_ordering::equal},
      {"1..2", "1.0.2", std::strong_ordering::equal},
      {"4294967295", "9", std::strong_ordering::greater},
      {"4294967296", "0", std::strong_ordering::equal},
      {"4294967296", "1", std::strong_ordering::less},
      {"00000000001", "1", std::strong_ordering::equal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(compare_versions(c.a, c.b), c.order);
    // Comparing 0 with an ordering turns it round: greater becomes less and equal stays equal.
    // Each row thus also checks the swapped arguments.
    EXPECT_EQ(compare_versions(c.b, c.a), 0 <=> (c.order <=> 0));
  }
}

TEST(VersionRules, NewestFirstSortIsStable) {
  struct Case {
    Names input;
    Names sorted;
  };
  // Names of equal rank keep their input order. In the fourth row "1.0", "1." and "1.0" are all
  // {1, 0} and stay in that order between "2" and "1". The two rows with "1.01" and "1.1" swapped
  // would catch a tie broken by text.
  const Case cases[] = {
      {{"1.0", "1.0.0", "1.10", "1.9", "2"}, {"2", "1.10", "1.9", "1.0.0", "1.0"}},
      {{"1.01", "1.1"}, {"1.01", "1.1"}},
      {{"1.1", "1.01"}, {"1.1", "1.01"}},
      {{"1", "1.0", "1.", "2", "1.0"}, {"2", "1.0", "1.", "1.0", "1"}},
      {{}, {}},
      {{"3"}, {"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    Names names = c.input;
    sort_newest_first(names);
    EXPECT_EQ(names, c.sorted);
  }
  // Releases sort by version the same way, keeping records of equal rank in order.
  ReleaseList releases = {{"1.1", "a", "", 0, ""},
                          {"1.9", "b", "", 0, ""},
                          {"1.01", "c", "", 0, ""},
                          {"1.1", "d", "", 0, ""}};
  sort_newest_first(releases);
  // The urls tell the two 1.1 records apart, which their version text cannot do.
  Names urls;
  for (const Release& r : releases) urls.push_back(r.url);
  EXPECT_EQ(urls, (Names{"b", "a", "c", "d"}));
  EXPECT_EQ(release_version_strings(releases), (Names{"1.9", "1.1", "1.01", "1.1"}));
}

// In "duplicates apart stay" all three names rank equal, so the released "1.1" comes first and the
// installed "1.01" and "1.1" follow. The two "1.1" are not neighbours, so both remain.
TEST(VersionRules, MergedListDropsOnlyAdjacentExactDuplicates) {
  auto releases_of = [](const Names& names) {
    ReleaseList list;
    // The records differ only in their version, so the merged result can depend on nothing but the
    // names and their order.
    for (const auto& name : names) list.push_back({name, "u", "s", 1, ""});
    return list;
  };
  struct Case {
    const char* name;
    Names releases;
    Names installed;
    std::optional<std::string_view> sibling;
    Names merged;
  };
  const Case cases[] = {
      {"nothing", {}, {}, std::nullopt, {}},
      {"sibling only", {}, {}, "1.0.1", {"1.0.1"}},
      {"released and installed once", {"1.2", "1.0"}, {"1.0"}, std::nullopt, {"1.2", "1.0"}},
      {"equal rank stays", {"1.1"}, {"1.01"}, std::nullopt, {"1.1", "1.01"}},
      {"duplicates apart stay", {"1.1"}, {"1.01", "1.1"}, std::nullopt, {"1.1", "1.01", "1.1"}},
      {"all three", {"1.2", "1.0"}, {"1.1"}, "1.0.1", {"1.2", "1.1", "1.0.1", "1.0"}},
      {"sibling also released", {"1.0.1"}, {"1.0.1"}, "1.0.1", {"1.0.1"}},
      {"out of order",
       {"1.0", "1.10", "1.9"},
       {"1.2", "2"},
       "1.9",
       {"2", "1.10", "1.9", "1.2", "1.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(merged_version_list(releases_of(c.releases), c.installed, c.sibling), c.merged);
  }
}

class InstalledVersions : public ::testing::Test {
 protected:
  // Parent directories are made first because ofstream creates none. The file gets no execute
  // permission, so a version counts as installed by the presence of zembril.exe, not by its mode.
  void make_file(const std::filesystem::path& relative) {
    std::filesystem::create_directories((home_.path() / relative).parent_path());
    std::ofstream(home_.path() / relative) << "#!/bin/sh\n";
  }
  void make_dir(const std::filesystem::path& relative) {
    std::filesystem::create_directories(home_.path() / relative);
  }
  test::TempDir home_;
};

TEST_F(InstalledVersions, MissingVersionsDirectoryGivesNone) {
  // This check must come before make_file, which puts a plain file at the same path.
  EXPECT_TRUE(installed_versions(home_.path()).empty());
  make_file("versions");  // a plain file where the directory should be
  EXPECT_TRUE(installed_versions(home_.path()).empty());
}

TEST_F(InstalledVersions, OnlyValidNamesWithAnExecutableFileCount) {
  make_file("versions/1.10/zembril.exe");
  make_file("versions/1.9/zembril.exe");
  make_file("versions/1.01/zembril.exe");
  make_file("versions/1.2.part/zembril.exe");  // staging directory of an install
  make_file("versions/1.3.zip.part");
  make_file("versions/.1/zembril.exe");
  make_file("versions/beta/zembril.exe");
  make_dir("versions/1.4");              // no executable
  make_dir("versions/1.5/zembril.exe");  // a directory of that name
  make_file("versions/1.6");             // a plain file, not a directory
  make_file("elsewhere/zembril.exe");
  // A link to a directory counts like a real version directory, even though its target lies
  // outside versions.
  std::filesystem::create_directory_symlink(home_.path() / "elsewhere",
                                            home_.path() / "versions/1.7");
  std::filesystem::create_symlink(home_.path() / "missing",
                                  home_.path() / "versions/1.10/dangling");

  const Names installed = installed_versions(home_.path());
  // The order is by version, not by listing: 1.01 has the numbers {1, 1} and therefore comes after
  // 1.7.
  EXPECT_EQ(installed, (Names{"1.10", "1.9", "1.7", "1.01"}));

  struct Case {
    const char* name;
    bool installed;
  };
  // "../elsewhere", ".1" and "1.2.part" do lead to a real zembril.exe, so only the check of the
  // name can turn them down.
  for (const Case& c : {Case{"1.9", true}, Case{"1.7", true}, Case{"1.4", false},
                        Case{"1.5", false}, Case{"1.6", false}, Case{"1.2.part", false},
                        Case{".1", false}, Case{"../elsewhere", false}, Case{"8", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_installed_version_dir(home_.path(), c.name), c.installed);
  }
}

// Entries whose executable cannot be examined (a link loop where the version directory or its
// zembril.exe should be, a dangling link) are skipped, and every entry around them still counts,
// whatever order the listing gives. Link loops fail the same way for root and for a player.
TEST_F(InstalledVersions, EntriesThatCannotBeExaminedAreSkippedAndTheListingGoesOn) {
  for (const char* version : {"1.0", "1.1", "1.2", "2.0", "3.0"})
    make_file(std::filesystem::path("versions") / version / "zembril.exe");
  const std::filesystem::path versions = home_.path() / "versions";
  // The relative target is resolved beside the link, so this link points to itself and following
  // it fails.
  std::filesystem::create_symlink("1.3", versions / "1.3");
  make_dir("versions/1.4");
  // Here the version directory is real and the loop sits one level deeper, at the executable.
  std::filesystem::create_symlink("zembril.exe", versions / "1.4/zembril.exe");
  std::filesystem::create_symlink(home_.path() / "missing", versions / "1.5");

  for (const char* name : {"1.3", "1.4", "1.5"}) {
    SCOPED_TRACE(name);
    std::error_code error;
    (void)std::filesystem::status(version_paths(home_.path(), name).executable, error);
    // Proves the fixture first: without an error here, the refusal below could have another cause.
    ASSERT_TRUE(error) << "the fixture should make this entry unexaminable";
    EXPECT_FALSE(is_installed_version_dir(home_.path(), name));
  }
  // Valid versions lie on both sides of the broken ones, so a listing that stopped at the first
  // error could lose some of them.
  EXPECT_EQ(installed_versions(home_.path()), (Names{"3.0", "2.0", "1.2", "1.1", "1.0"}));
}

// Nothing is created at this home, so the paths must come from joining the text alone.
TEST(VersionRules, PathsLieUnderVersions) {
  const VersionPaths paths = version_paths("/home/p/.config/zembril", "1.0.1");
  EXPECT_EQ(paths.directory, std::filesystem::path("/home/p/.config/zembril/versions/1.0.1"));
  EXPECT_EQ(paths.executable,
            std::filesystem::path("/home/p/.config/zembril/versions/1.0.1/zembril.exe"));
}

}  // namespace
}  // namespace zembril
