// The built-in changelog: its line structure and what the reader finds in it.
#include <gtest/gtest.h>

#include "news/changelog.h"
#include "news/changelog_text.h"
#include "news_printers.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

// Pins the changelog text built into the launcher together with what the reader makes of it, so an
// edit of the notes has to be matched here. The raw text is checked first, for encoding, line ends
// and line count. The other tests run the section lookup over the same constant and compare
// titles, entry kinds and headings.
TEST(BuiltinNotes, HasFortyOneLinesAllEndingWithCrLf) {
  ASSERT_TRUE(BUILTIN_NOTES.ends_with("\r\n"));
  EXPECT_TRUE(profile::is_valid_utf8(BUILTIN_NOTES));
  std::size_t lines = 0;
  // The condition both moves pos to the next line feed and tests for the end; ++pos then steps
  // past it, or the same one would be found forever.
  for (std::size_t pos = 0; (pos = BUILTIN_NOTES.find('\n', pos)) != std::string_view::npos;
       ++pos) {
    ++lines;
    // Guards the pos - 1 below, which would wrap around for a line feed at position 0.
    ASSERT_GT(pos, 0u);
    EXPECT_EQ(BUILTIN_NOTES[pos - 1], '\r') << "line " << lines;
  }
  EXPECT_EQ(lines, 41u);
  EXPECT_EQ(BUILTIN_NOTES.find('\r'), BUILTIN_NOTES.find("\r\n"));
  const auto cut = changelog_lines(BUILTIN_NOTES);
  ASSERT_EQ(cut.size(), 41u);
  EXPECT_EQ(cut[0], "# Les nouveautés de Zembril");
  EXPECT_EQ(cut[40], "Bon jeu !");
}

TEST(BuiltinNotes, VersionOneZeroOneIsAnItemThenAParagraph) {
  const auto lines = changelog_lines(BUILTIN_NOTES);
  const NewsSection section = news_section_for_version(BUILTIN_NOTES, "1.0.1");
  EXPECT_EQ(section.title, "1.0.1 — Des amis plus fluides");
  ASSERT_EQ(section.entries.size(), 2u);
  const auto* item = std::get_if<Item>(&section.entries[0]);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->label, "");
  EXPECT_EQ(item->text, std::string(lines[6].substr(2)) + " " + std::string(lines[7].substr(2)));
  EXPECT_EQ(section.entries[1], NewsEntry{Paragraph{std::string(lines[9])}});
}

TEST(BuiltinNotes, VersionOneZeroZeroHasFiveGroups) {
  const NewsSection section = news_section_for_version(BUILTIN_NOTES, "1.0.0");
  EXPECT_EQ(section.title, "1.0.0 — La première version");
  // P, then each group as H followed by its items, then the closing paragraph.
  const std::string expected_kinds = "PHIIIIIHIIIHIIIHIHIIP";
  std::string kinds;
  // The index of the variant's alternative picks the letter, so this relies on NewsEntry listing
  // Heading, Item and Paragraph in that order.
  for (const auto& entry : section.entries) kinds += "HIP"[entry.index()];
  EXPECT_EQ(kinds, expected_kinds);
  const char* titles[] = {"Un monde à explorer", "Survivre", "La ferme", "Entre amis",
                          "Le lanceur"};
  std::size_t group = 0;
  for (const auto& entry : section.entries) {
    if (const auto* heading = std::get_if<Heading>(&entry)) {
      // Keeps titles[group++] in bounds if there are more headings than titles.
      ASSERT_LT(group, std::size(titles));
      EXPECT_EQ(*heading, (Heading{titles[group++], ""}));
    } else if (const auto* item = std::get_if<Item>(&entry)) {
      EXPECT_EQ(item->label, "");
    }
  }
  EXPECT_EQ(section.entries.back(), NewsEntry{Paragraph{"Bon jeu !"}});
}

TEST(BuiltinNotes, AnyOtherVersionGivesTheFirstSection) {
  EXPECT_EQ(news_section_for_version(BUILTIN_NOTES, "9.9"),
            news_section_for_version(BUILTIN_NOTES, "1.0.1"));
}

}  // namespace
}  // namespace zembril
