// The changelog reader: changelog text and version in, the section's title and entries out.
#include "news/changelog.h"

#include <gtest/gtest.h>

#include "news/changelog_text.h"
#include "news_printers.h"

namespace zembril {
namespace {

// Feeds short changelog texts to the reader and compares the results, from whole sections down to
// single helpers. Each SectionCase pairs a text and a wanted version with the complete section
// expected, and one test runs the whole table, using the row's name to identify a failure. The
// remaining tests call the helpers directly: cutting lines, matching a version heading and
// splitting off a bold lead.
struct SectionCase {
  const char* name;
  std::string_view text;
  std::string_view version;
  NewsSection expected;
};

// Expected titles are the heading line without its "## " and outer white space, with inner spaces
// kept: "##  1.0.1  — x  " gives "1.0.1  — x". Headings hold a title and subtitle, items a label
// and text. Neighbouring text lines are joined with one space until a blank line, or until a new
// item or section starts.
const SectionCase SECTION_CASES[] = {
    {"empty text", "", "1.0", {"", {}}},
    {"no section line", "# Titre\nDu texte\n- item\n", "1.0", {"", {}}},
    {"unknown version takes the first section",
     "# T\n## 1.1 — a\nun\n## 1.0 — b\ndeux\n",
     "9.9",
     {"1.1 — a", {Paragraph{"un"}}}},
    {"chosen section, earlier ones skipped",
     "## 1.1 — a\nun\n## 1.0 — b\ndeux\n## 0.9\ntrois\n",
     "1.0",
     {"1.0 — b", {Paragraph{"deux"}}}},
    {"two headings for one version: the first",
     "## 1.0 premier\nun\n## 1.0 second\ndeux\n",
     "1.0",
     {"1.0 premier", {Paragraph{"un"}}}},
    {"\"## \" alone opens an untitled section when nothing matches",
     "## \nun\n## 1.0\n",
     "2.0",
     {"", {Paragraph{"un"}}}},
    {"\"##1.0.1\" is not a heading, \"###\" and \"# \" inside are text",
     "##1.0.1\n## 1.0.1 x\n### Sous-titre\n# Titre\n",
     "1.0.1",
     {"1.0.1 x", {Paragraph{"### Sous-titre # Titre"}}}},
    {"extra spaces around the version",
     "## 0.9\na\n##  1.0.1  — x  \nb\n",
     "1.0.1",
     {"1.0.1  — x", {Paragraph{"b"}}}},
    {"\"1.0.1-beta\" is another version",
     "## 1.0.1-beta\nbeta\n## 1.0.0\nzero\n",
     "1.0.1",
     {"1.0.1-beta", {Paragraph{"beta"}}}},
    {"version split from its text by a no-break space",
     "## 0.1\n## 1.0\u00a0— x\ny\n",
     "1.0",
     {"1.0\u00a0— x", {Paragraph{"y"}}}},
    {"bold leads with \" : \" and \":\"",
     "## 1\n- **Nouveau** : texte\n- **Note:** texte\n- **A**: : b\n",
     "1",
     {"1", {Item{"Nouveau", "texte"}, Item{"Note:", "texte"}, Item{"A", ": b"}}}},
    {"\"-  deux espaces\" keeps one space, \"-\" alone is text",
     "## 1\n-  deux espaces\n\n-\n",
     "1",
     {"1", {Item{"", " deux espaces"}, Paragraph{"-"}}}},
    {"\"**\" under an item continues it",
     "## 1\n- un\n**gras** suite\n",
     "1",
     {"1", {Item{"", "un gras suite"}}}},
    {"\"**Sans fin\" heading",
     "## 1\n**Sans fin\n- a\n",
     "1",
     {"1", {Heading{"", "Sans fin"}, Item{"", "a"}}}},
    {"heading with subtitle, paragraph after it, continued",
     "## 1\n\n**Groupe** sous-titre\nune ligne\n  et la suite  \n\nautre\n",
     "1",
     {"1",
      {Heading{"Groupe", "sous-titre"}, Paragraph{"une ligne et la suite"}, Paragraph{"autre"}}}},
    {"a heading follows a blank line only",
     "## 1\npara\n**pas titre**\n\n**titre**\n",
     "1",
     {"1", {Paragraph{"para pas titre"}, Heading{"titre", ""}}}},
    {"markup removed from texts",
     "## 1\nDu `code` et ***trois***\n- **`A`** : `b`\n",
     "1",
     {"1", {Paragraph{"Du code et *trois*"}, Item{"A", "b"}}}},
    {"CR LF and a last line without line end",
     "## 1 \r\n\r\n- a\r\n  b\r\n\r\nfin",
     "1",
     {"1", {Item{"", "a b"}, Paragraph{"fin"}}}},
    {"lines of Unicode white space are blank",
     "## 1\npara\n\u3000\u2028\nsuite\n",
     "1",
     {"1", {Paragraph{"para"}, Paragraph{"suite"}}}},
    {"an indented \"## \" line is text", "## 1\n  ## 2\n", "2", {"1", {Paragraph{"## 2"}}}},
};

TEST(NewsSectionForVersion, ReadsTheSectionOfTheVersion) {
  for (const auto& c : SECTION_CASES) {
    SCOPED_TRACE(c.name);
    // A version that matches no heading gets the first section, as "1.0.1" does when only
    // "1.0.1-beta" and "1.0.0" exist. The result is empty only in the rows whose text has no "## "
    // line.
    EXPECT_EQ(news_section_for_version(c.text, c.version), c.expected);
  }
}

TEST(ChangelogLines, CutsAtLineFeedsAndOneCarriageReturn) {
  using Lines = std::vector<std::string_view>;
  // Empty text has no lines at all, whereas a lone line feed ends one empty line.
  EXPECT_EQ(changelog_lines(""), Lines{});
  EXPECT_EQ(changelog_lines("\n"), Lines{""});
  EXPECT_EQ(changelog_lines("a\r\n\nb"), (Lines{"a", "", "b"}));
  // Just one carriage return is removed, and only before a line feed: the first line keeps its
  // other one, and the last keeps its own because no line feed follows.
  EXPECT_EQ(changelog_lines("a\r\r\nb\r"), (Lines{"a\r", "b\r"}));
}

TEST(IsVersionHeading, MatchesTheFirstWordExactly) {
  EXPECT_TRUE(is_version_heading("## 1.0.1", "1.0.1"));
  // Tabs separate words as spaces do, both before and after the version.
  EXPECT_TRUE(is_version_heading("## \t1.0.1\t— x", "1.0.1"));
  // A heading without a word matches nothing, not even an empty version.
  EXPECT_FALSE(is_version_heading("## ", ""));
  EXPECT_FALSE(is_version_heading("##", "1"));
  // Whole words are compared, so a heading that is a prefix of the version does not match.
  EXPECT_FALSE(is_version_heading("## 1.0", "1.0.1"));
  EXPECT_FALSE(is_version_heading("### 1.0.1", "1.0.1"));
}

TEST(SplitBoldLead, TakesTheLeadBetweenTheFirstTwoMarks) {
  EXPECT_EQ(split_bold_lead("**Survivre** : la faim"), (BoldLead{"Survivre", "la faim"}));
  // Without a second mark there is no lead; the marks are removed and what is left becomes the
  // text.
  EXPECT_EQ(split_bold_lead("**"), (BoldLead{"", ""}));
  // The two marks touch, so the lead is empty and the rest follows directly.
  EXPECT_EQ(split_bold_lead("****x"), (BoldLead{"", "x"}));
  // The leading space keeps the first mark from opening a lead, so the whole line is text, with
  // its marks removed and its outer spaces kept.
  EXPECT_EQ(split_bold_lead(" **a** b "), (BoldLead{"", " a b "}));
  // No-break spaces are trimmed like ordinary ones, and a run of colons goes as a whole. In the
  // table above, ": : b" keeps its second colon because a space breaks the run.
  EXPECT_EQ(split_bold_lead("**a**\u00a0::\u00a0b\u00a0"), (BoldLead{"a", "b"}));
}

}  // namespace
}  // namespace zembril
