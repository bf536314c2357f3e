// Tests of the player profile: parse rules, written bytes, loading and saving profile.toml.
#include "zembril/profile/profile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "temp_home.h"

namespace zembril::profile {
namespace {

using test::read_file;
using test::TempHome;
using test::write_file;

// Covers a profile as text, as a file and as a player name. Parsing reports an unusable text as a
// failure, while load_profile answers the same text with this default and leaves the file alone.
// Saving is checked by the exact bytes on disk and by loading them back. The name rule is tested
// apart from parsing, which accepts names the rule refuses, such as an empty one or one with
// blanks around it.
const Profile DEFAULT_PROFILE{std::string(DEFAULT_PLAYER_NAME)};

TEST(ProfileParse, FollowsTheKeyRules) {
  struct Case {
    std::string_view label;
    std::string_view text;
    std::optional<std::string_view> name;  // nothing: the parse fails
  };
  // Only a string under `name` in the root table counts: the `name = 1` below [window] belongs to
  // that table and does no harm. In the multi-line case TOML drops the line feed right after the
  // opening quotes, leaving "x\ny". The last case has a good name but still fails, because the
  // document is parsed as a whole.
  const Case cases[] = {
      {"plain name", "name = \"Aline\"\n", "Aline"},
      {"other keys skipped", "skin = 3\nname = \"Aline\"\n[window]\nname = 1\n", "Aline"},
      {"empty name", "name = \"\"", ""},
      {"blanks kept", "name = \"  Aline \"", "  Aline "},
      {"forty letters kept", "name = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {"escapes decoded", R"(name = "a\"b\\c\td")", "a\"b\\c\td"},
      {"multi-line string", "name = \"\"\"\nx\ny\"\"\"", "x\ny"},
      {"missing name", "", std::nullopt},
      {"only other keys", "skin = \"x\"\n", std::nullopt},
      {"other case", "Name = \"Aline\"\n", std::nullopt},
      {"name as number", "name = 12\n", std::nullopt},
      {"name as boolean", "name = true\n", std::nullopt},
      {"name as table", "[name]\nfirst = \"A\"\n", std::nullopt},
      {"name twice", "name = \"A\"\nname = \"B\"\n", std::nullopt},
      {"syntax error elsewhere", "name = \"Aline\"\nskin = [\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto parsed = Profile::parse(c.text);
    if (c.name) {
      // Stops the test here on failure, since the next line dereferences the result.
      ASSERT_TRUE(parsed.has_value()) << parsed.error();
      EXPECT_EQ(parsed->name, *c.name);
    } else {
      EXPECT_FALSE(parsed.has_value());
    }
  }
}

TEST(ProfileSerialize, DefaultProfileIsOneLine) {
  EXPECT_EQ(Profile{}.name, DEFAULT_PLAYER_NAME);
  EXPECT_EQ(Profile{}.serialize(), "name = \"Explorateur\"\n");
}

TEST(ProfileSerialize, AwkwardNamesReadBackEqual) {
  // The last name passes its length, 5, because a string_view made from the bare literal would end
  // at the NUL and test only "nul".
  const std::string_view names[] = {
      "",
      "say \"hi\"",
      "back\\slash",
      "tab\there",
      "two\nlines",
      "cr\rx",
      "\x1b[31m",
      "Zoë ÉÀ 日本",
      "'''",
      "end\\",
      std::string_view("nul\0x", 5),
  };
  for (const auto name : names) {
    SCOPED_TRACE(name);
    const Profile profile{std::string(name)};
    const auto text = profile.serialize();
    // The one line feed is the one that ends the line. A line feed inside a name has to be written
    // as an escape, so "two\nlines" must not add a second.
    EXPECT_EQ(std::ranges::count(text, '\n'), 1) << text;
    const auto parsed = Profile::parse(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, profile);
  }
}

TEST(LoadProfile, GivesTheDefaultNameWithoutTouchingAnUnusableFile) {
  // The byte E9 opens a three-byte UTF-8 sequence, but a quote follows it, so that text is not
  // valid UTF-8. The others are a wrong type, a missing name, a duplicate key and a line without a
  // key.
  const std::string_view unusable[] = {
      "name = 12\n", "skin = \"x\"\n", "name = \"A\"\nname = \"B\"\n", "name = \"Al\xe9\"\n", "= 3",
  };
  for (const auto text : unusable) {
    SCOPED_TRACE(text);
    TempHome home;
    write_file(home.path() / "profile.toml", text);
    EXPECT_EQ(load_profile(home.path()), DEFAULT_PROFILE);
    // The default is only returned, never written back, so a player can still mend a file edited
    // by hand.
    EXPECT_EQ(read_file(home.path() / "profile.toml"), text);
  }
  TempHome home;
  // First no profile.toml at all, then a directory of that name: neither can be read as a file,
  // and both give the default.
  EXPECT_EQ(load_profile(home.path()), DEFAULT_PROFILE);
  std::filesystem::create_directory(home.path() / "profile.toml");
  EXPECT_EQ(load_profile(home.path()), DEFAULT_PROFILE);
}

TEST(SaveProfile, WritesTheNameThatLoadsBack) {
  TempHome base;
  const auto home = base.path() / "deep" / "er" / "zembril";
  ASSERT_TRUE(save_profile(Profile{}, home).has_value());
  EXPECT_EQ(read_file(home / "profile.toml"), "name = \"Explorateur\"\n");
  // The second save goes to a home that now exists and must replace the file: the check below
  // finds one line, not two.
  ASSERT_TRUE(save_profile(Profile{"Zoë"}, home).has_value());
  EXPECT_EQ(read_file(home / "profile.toml"), "name = \"Zoë\"\n");
  EXPECT_EQ(load_profile(home).name, "Zoë");
}

TEST(SaveProfile, FailsWithTheSystemMessageWhenTheHomeIsAFile) {
  TempHome base;
  const auto home = base.path() / "home";
  write_file(home, "x");
  const auto saved = save_profile(Profile{}, home);
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), std::make_error_code(std::errc::not_a_directory).message());
  // The file that stands where the home should be keeps its content.
  EXPECT_EQ(read_file(home), "x");
}

TEST(SaveProfile, RefusesANameThatIsNotUtf8AndWritesNothing) {
  TempHome home;
  write_file(home.path() / "profile.toml", "name = \"Aline\"\n");
  // C3 is the first byte of a two-byte sequence and nothing follows it, so the name ends in the
  // middle of a character.
  EXPECT_FALSE(save_profile(Profile{"Ali\xc3"}, home.path()).has_value());
  // The earlier profile survives, so a refused name does not cost the player the stored one.
  EXPECT_EQ(read_file(home.path() / "profile.toml"), "name = \"Aline\"\n");
}

TEST(SaveProfile, EmptyHomeIsTheWorkingDirectory) {
  TempHome cwd;
  test::ScopedWorkingDir in_cwd(cwd.path());
  // The empty path stands for the home, so profile.toml lands directly in the working directory,
  // and load_profile below must resolve it the same way.
  ASSERT_TRUE(save_profile(Profile{"Aline"}, {}).has_value());
  EXPECT_EQ(read_file(cwd.path() / "profile.toml"), "name = \"Aline\"\n");
  EXPECT_EQ(load_profile({}).name, "Aline");
}

TEST(SaveProfile, FailsWithTheSystemMessageWhenTheFileIsADirectory) {
  TempHome home;
  std::filesystem::create_directory(home.path() / "profile.toml");
  const auto saved = save_profile(Profile{}, home.path());
  ASSERT_FALSE(saved.has_value());
  // The home is usable here and only the target name is taken by a directory, so the error differs
  // from that of a home that is a file.
  EXPECT_EQ(saved.error(), std::make_error_code(std::errc::is_a_directory).message());
}

TEST(PlayerNameRule, AcceptsLettersDigitsHyphenAndUnderscoreOnly) {
  struct Case {
    std::string_view label;
    std::string_view name;
    bool valid;
  };
  // Length runs from 3 to 16 and counts code points, not bytes: two letters of two bytes each are
  // too short, while sixteen digits of four bytes each, 64 bytes in all, pass. A combining accent
  // is refused because U+0301 is not Alphabetic, although the precomposed U+00C9 is; the vowel
  // sign U+093E is a mark too, but an Alphabetic one. The overlong and surrogate cases put "ab" in
  // front, so a lenient decoder would count three characters and the length alone would not refuse
  // them.
  const Case cases[] = {
      {"empty", "", false},
      {"one character", "a", false},
      {"two characters", "ab", false},
      {"two non-ASCII letters (4 bytes)", "éé", false},
      {"three characters", "abc", true},
      {"default name", "Explorateur", true},
      {"sixteen characters", "abcdefghijklmnop", true},
      {"seventeen characters", "abcdefghijklmnopq", false},
      {"sixteen two-byte letters", "éééééééééééééééé", true},
      {"sixteen three-byte letters", "日本語日本語日本語日本語日本語日", true},
      {"seventeen two-byte letters", "ééééééééééééééééé", false},
      {"sixteen four-byte digits", "𝟘𝟙𝟚𝟛𝟜𝟝𝟞𝟟𝟠𝟡𝟘𝟙𝟚𝟛𝟜𝟝", true},
      {"three hyphens", "---", true},
      {"three underscores", "___", true},
      {"digits only", "2024", true},
      {"inner blank", "Jean Luc", false},
      {"full stop", "J.Luc", false},
      {"at sign", "jl@home", false},
      {"leading blank", " Aline", false},
      {"trailing blank", "Aline ", false},
      {"no-break space", "Ali\u00a0ne", false},
      {"tab", "Ali\tne", false},
      {"precomposed accent", "\u00c9lise", true},
      {"combining accent", "E\u0301lise", false},
      {"fullwidth digits", "\uff11\uff12\uff13", true},
      {"superscript digits", "x\u00b2\u00b3", true},
      {"roman numeral (Nl)", "Louis\u2163", true},
      {"Greek and Cyrillic", "Αλέξανδρος", true},
      {"Devanagari vowel sign (Alphabetic mark)", "\u0915\u093e\u092e", true},
      {"emoji", "Aline\U0001F600", false},
      {"control character", "Ali\x01ne", false},
      {"invalid UTF-8", "Ali\xffne", false},
      {"truncated sequence", "Alin\xc3", false},
      {"overlong slash", "ab\xc0\xaf", false},
      {"encoded surrogate", "ab\xed\xa0\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(is_valid_player_name(c.name), c.valid);
  }
}

}  // namespace
}  // namespace zembril::profile
