// The choice of what to play, as one table of situations and answers.
#include "versions/play_target.h"

#include <gtest/gtest.h>

namespace zembril {
namespace {

using Names = std::vector<std::string>;

Release release(const std::string& version, const std::string& url = "") {
  return {version, url.empty() ? "https://h/" + version + ".zip" : url, "00ff", 42, "notes"};
}

constexpr std::string_view SIBLING = "1.0.1";
const std::string NOTHING = "Aucune version : pas de connexion, et aucune n'est installée.";

// Repeats the version text unchanged, which lets the rows with an empty text or a leading space
// check that the choice is quoted as given.
std::string not_installed(const std::string& version) {
  return "La version " + version +
         " n'est pas installée, et la liste des versions est indisponible.";
}

TEST(PlayTarget, TableOfSituations) {
  // A chosen value of nullopt and an empty chosen text are different cases: the first asks for the
  // newest version, the second is looked up as a version and fails.
  struct Case {
    const char* name;
    std::optional<std::string_view> chosen;
    ReleaseList releases;
    Names installed;
    std::optional<std::string_view> sibling;
    std::expected<PlayTarget, std::string> answer;
  };
  // With a choice, the exact text is looked for in the sibling, then among the installed versions,
  // then among the releases. Without one, versions rank by their numbers: "1.10" beats "1.9",
  // while "1.01" and "1.1" rank equal although their texts differ, so the released "1.1" is
  // downloaded.
  const std::vector<Case> cases = {
      {"list loading, sibling present", std::nullopt, {}, {}, SIBLING, PlaySibling{}},
      {"nothing at all", std::nullopt, {}, {}, std::nullopt, std::unexpected(NOTHING)},
      {"newest release beats an installed older one and the sibling",
       std::nullopt,
       {release("1.2"), release("1.0")},
       {"1.0"},
       SIBLING,
       PlayDownload{release("1.2")}},
      {"newest is installed",
       std::nullopt,
       {release("1.2")},
       {"1.2"},
       std::nullopt,
       PlayInstalled{"1.2"}},
      {"chosen sibling wins over installed and released",
       "1.0.1",
       {release("1.0.1")},
       {"1.0.1"},
       SIBLING,
       PlaySibling{}},
      {"chosen, only released",
       "1.0.1",
       {release("1.0.1")},
       {},
       std::nullopt,
       PlayDownload{release("1.0.1")}},
      {"chosen, installed beats released",
       "1.0",
       {release("1.0")},
       {"1.0"},
       std::nullopt,
       PlayInstalled{"1.0"}},
      {"chosen, unknown while list loaded",
       "1.3",
       {release("1.2")},
       {"1.2"},
       SIBLING,
       std::unexpected(not_installed("1.3"))},
      {"chosen empty text", "", {release("1.2")}, {}, SIBLING, std::unexpected(not_installed(""))},
      {"chosen with a space is not trimmed",
       " 1.0.1",
       {},
       {},
       SIBLING,
       std::unexpected(not_installed(" 1.0.1"))},
      {"exact text: 1.01 is not 1.1",
       "1.01",
       {release("1.1")},
       {"1.1"},
       std::nullopt,
       std::unexpected(not_installed("1.01"))},
      {"release text first among equal ranks",
       std::nullopt,
       {release("1.1")},
       {"1.01"},
       std::nullopt,
       PlayDownload{release("1.1")}},
      {"first of two equal releases",
       "2",
       {release("2", "first"), release("2", "second")},
       {},
       std::nullopt,
       PlayDownload{release("2", "first")}},
      {"only installed, list failed",
       std::nullopt,
       {},
       {"1.9", "1.10"},
       std::nullopt,
       PlayInstalled{"1.10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-fatal check, so one wrong row does not hide the rows after it.
    EXPECT_EQ(resolve_play_target(c.chosen, c.releases, c.installed, c.sibling), c.answer);
  }
}

}  // namespace
}  // namespace zembril
