// The news cache: its key, the order of the notes sources, and no rebuild on an unchanged key.
#include <gtest/gtest.h>

#include <fstream>

#include "news/news_refresh.h"
#include "news_printers.h"
#include "support/temp_dir.h"
#include "versions/sibling_game.h"
#include "versions/version_rules.h"

namespace zembril {
namespace {

// Runs the cache refresh, the choice of the shown version and the cache key functions on temporary
// notes files and release lists, then checks the key and section that result. Fixture tests share
// one cache and one home directory between their refresh calls, so each call sees what the last
// one left. The key is the shown version, a slash and the number of releases; while it matches,
// the section stays as it is. A test that wants a rebuild must therefore change the version or the
// count, or clear the key.
class NewsCacheTest : public testing::Test {
 protected:
  // Calling it again replaces the file. The temporary stream closes at the end of its statement,
  // so the text is on disk before the next refresh, and binary mode keeps the bytes as given.
  void write_notes(std::string_view version, std::string_view text) {
    const auto dir = home_.path() / "versions" / std::string(version);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "NOTES.md", std::ios::binary) << text;
  }
  void refresh(std::string_view shown, const ReleaseList& releases, bool sibling = false) {
    refresh_news_cache(cache_, shown, releases, sibling, home_.path());
  }
  static Release release(std::string version, std::string notes) {
    return Release{std::move(version), "https://example.invalid/a.zip", "00", 1, std::move(notes)};
  }

  test::TempDir home_;
  // No built key is empty (an empty version with no releases still gives "/0"), so the first
  // refresh must build. The starting section is one no test expects, which exposes a refresh that
  // did nothing.
  NewsCache cache_{"", news_section_for_version("## x\nstart\n", "x")};
};

TEST_F(NewsCacheTest, FirstFrameWithNothingShowsTheBuiltInSection) {
  refresh("1.0.1", {});
  EXPECT_EQ(cache_.key, "1.0.1/0");
  EXPECT_EQ(cache_.section, news_section_for_version(BUILTIN_NOTES, "1.0.1"));
}

TEST_F(NewsCacheTest, SiblingGameWinsOverNotesFileForLauncherVersion) {
  write_notes("1.0.1", "## 1.0.1 — du fichier\n");
  refresh("1.0.1", {}, /*sibling=*/true);
  EXPECT_EQ(cache_.section.title, "1.0.1 — Des amis plus fluides");
  // Without the sibling game the file is the source.
  cache_.key.clear();
  // The sibling flag is not part of the key: both calls make "1.0.1/0", so without the clear above
  // this one would keep the sibling's section.
  refresh("1.0.1", {}, /*sibling=*/false);
  EXPECT_EQ(cache_.section.title, "1.0.1 — du fichier");
}

TEST_F(NewsCacheTest, EmptyNotesFileGivesAnEmptySectionAndHidesReleaseNotes) {
  write_notes("1.2.0", "");
  refresh("1.2.0", {release("1.2.0", "## 1.2.0 — de la liste\n")});
  EXPECT_EQ(cache_.key, "1.2.0/1");
  // A file that exists but is empty still counts as the source; the release's notes are not a
  // fallback for it.
  EXPECT_EQ(cache_.section, (NewsSection{"", {}}));
}

TEST_F(NewsCacheTest, FirstReleaseWithNotesForTheVersion) {
  refresh("1.2.0", {release("1.3.0", "## 1.3.0 — autre\n"), release("1.2.0", ""),
                    release("1.2.0", "## 1.2.0 — la deuxième\n- a\n"),
                    release("1.2.0", "## 1.2.0 — la troisième\n")});
  // 1.3.0 fails on the version and the first 1.2.0 on its empty notes, so the third entry wins and
  // the fourth is not used.
  EXPECT_EQ(cache_.section, (NewsSection{"1.2.0 — la deuxième", {Item{"", "a"}}}));
}

TEST_F(NewsCacheTest, NotesFileInAnotherEncodingPassesToTheReleaseNotes) {
  // Byte E9 followed by "t" is not valid UTF-8, so this file is passed over, unlike an empty one.
  write_notes("1.2.0", "## 1.2.0 \xe9t\xe9\n");
  refresh("1.2.0", {release("1.2.0", "## 1.2.0 — de la liste\n")});
  EXPECT_EQ(cache_.section.title, "1.2.0 — de la liste");
}

TEST_F(NewsCacheTest, VersionFoundNowhereReadsTheBuiltInNotes) {
  refresh("7.7", {release("1.2.0", "## 1.2.0 — x\n")});
  EXPECT_EQ(cache_.section.title, "1.0.1 — Des amis plus fluides");
}

TEST_F(NewsCacheTest, ArrivingReleasesChangeTheKeyAndBringTheirNotes) {
  refresh("1.2.0", {});
  EXPECT_EQ(cache_.key, "1.2.0/0");
  EXPECT_EQ(cache_.section.title, "1.0.1 — Des amis plus fluides");
  ReleaseList seven;
  // The key counts the whole list, not the matches: six other versions and one 1.2.0 make 7.
  for (int i = 0; i < 6; ++i) seven.push_back(release("1.1." + std::to_string(i), ""));
  seven.push_back(release("1.2.0", "## 1.2.0 — arrivée\n"));
  refresh("1.2.0", seven);
  EXPECT_EQ(cache_.key, "1.2.0/7");
  EXPECT_EQ(cache_.section.title, "1.2.0 — arrivée");
}

TEST_F(NewsCacheTest, UnchangedKeyReadsNoFile) {
  write_notes("1.2.0", "## 1.2.0 — avant\n");
  refresh("1.2.0", {});
  ASSERT_EQ(cache_.section.title, "1.2.0 — avant");
  // An install of the shown version, or an edit of its notes, keeps the key: nothing is read.
  write_notes("1.2.0", "## 1.2.0 — après\n");
  refresh("1.2.0", {});
  EXPECT_EQ(cache_.section.title, "1.2.0 — avant");
  // A new choice changes the key; back to the first choice reads the file again.
  refresh("1.3.0", {});
  // The cache holds one section. The visit to 1.3.0 left the key "1.3.0/0", so this call no longer
  // matches and reads the edited file.
  refresh("1.2.0", {});
  EXPECT_EQ(cache_.section.title, "1.2.0 — après");
}

}  // namespace
}  // namespace zembril

namespace zembril {
namespace {

// The shown version as the application finds it: from the merged list of every version known.
std::string shown_from_known(const std::optional<std::string>& chosen, const ReleaseList& releases,
                             const std::vector<std::string>& installed, bool sibling_present) {
  const auto merged = merged_version_list(releases, installed, sibling_version(sibling_present));
  // Copied to a string before the merged list goes out of scope, so the result cannot refer to it.
  return std::string(shown_news_version(chosen, merged));
}

TEST(ShownNewsVersion, ChosenElseNewestKnownElseLauncherVersion) {
  const ReleaseList releases = {Release{"1.2.0", "", "", 0, ""}, Release{"1.0.0", "", "", 0, ""}};
  EXPECT_EQ(shown_from_known(std::nullopt, {}, {}, false), "1.0.1");
  EXPECT_EQ(shown_from_known(std::nullopt, {}, {}, true), "1.0.1");
  EXPECT_EQ(shown_from_known(std::nullopt, releases, {"1.3"}, true), "1.3");
  EXPECT_EQ(shown_from_known(std::nullopt, releases, {"0.9"}, false), "1.2.0");
  EXPECT_EQ(shown_from_known(std::string("0.1"), releases, {"1.3"}, true), "0.1");
  // An empty choice is still a choice: only nullopt falls back to the newest known version.
  EXPECT_EQ(shown_from_known(std::string(""), releases, {}, false), "");
}

TEST(NewsCacheKey, ComparedInPlaceByteForByte) {
  const struct {
    std::string_view key;
    std::string_view shown;
    std::size_t count;
  } cases[] = {
      {"1.2.0/7", "1.2.0", 7},  {"1.2.0/70", "1.2.0", 7},
      {"1.2.0/", "1.2.0", 7},   {"1.2.07", "1.2.0", 7},
      {"1.2.0x7", "1.2.0", 7},  {"", "1.0.1", 0},
      {"1.0.1/0", "1.0.1", 0},  {"/0", "", 0},
      {"1.2.0/7 ", "1.2.0", 7}, {"1.2/0/7", "1.2/0", 7},
      {"1.2/0/7", "1.2", 0},    {"1.2.0/18446744073709551615", "1.2.0", SIZE_MAX},
      {"1.2.1/7", "1.2.0", 7},  {"1.2.0/8", "1.2.0", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " | " + std::string(c.shown) + " " + std::to_string(c.count));
    // The in-place comparison must agree with building the key, even when the version holds a
    // slash: "1.2/0/7" matches "1.2/0" with 7, but not "1.2" with 0.
    EXPECT_EQ(news_cache_key_is(c.key, c.shown, c.count),
              news_cache_key(c.shown, c.count) == c.key);
  }
  // Fixed answers, in case both functions were wrong in the same way.
  EXPECT_TRUE(news_cache_key_is("1.2.0/7", "1.2.0", 7));
  EXPECT_FALSE(news_cache_key_is("1.2.0/70", "1.2.0", 7));
}

TEST(ShownNewsVersion, FromTheMergedListAtHand) {
  const std::vector<std::string> merged = {"1.3", "1.2.0"};
  EXPECT_EQ(shown_news_version(std::nullopt, merged), "1.3");
  EXPECT_EQ(shown_news_version(std::nullopt, {}), "1.0.1");
  EXPECT_EQ(shown_news_version(std::string("0.1"), merged), "0.1");
}

}  // namespace
}  // namespace zembril
