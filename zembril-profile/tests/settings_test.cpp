// Tests of the launcher settings: parse rules, written bytes, loading and saving launcher.toml.
#include "zembril/profile/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "temp_home.h"

namespace zembril::profile {
namespace {

using test::read_file;
using test::TempHome;
using test::write_file;

// Tests the launcher settings as text through parse and serialize, then as launcher.toml through
// load_settings and save_settings. Parsing and saving report failure in their result, but loading
// returns plain settings, so an unusable file is visible only as a result equal to DEFAULTS. Every
// file test creates its own TempHome, so the tests share no files. File contents are compared byte
// for byte, which pins both what a save writes and what a load leaves alone.
struct ParseCase {
  std::string_view label;
  std::string_view text;
  std::optional<LauncherSettings> expected;  // nothing: the parse fails
};

// Console off and no version, which is also the result for an empty text.
const LauncherSettings DEFAULTS{};

TEST(LauncherSettingsParse, FollowsTheKeyRules) {
  // A known key at the top level with the wrong type fails the whole parse, as does a TOML error
  // anywhere, even in a skipped key. Unknown names, including other spellings by case, are
  // skipped: in the table row, console = 5 belongs to window, so console stays true.
  const ParseCase cases[] = {
      {"empty text", "", DEFAULTS},
      {"console only", "console = true\n", LauncherSettings{true, std::nullopt}},
      {"both keys", "console = false\nversion = \"1.0.1\"\n", LauncherSettings{false, "1.0.1"}},
      {"empty version is present", "version = \"\"", LauncherSettings{false, ""}},
      {"version kept untrimmed", "version = \"  1.0 beta \"",
       LauncherSettings{false, "  1.0 beta "}},
      {"literal string", "version = '1.2'", LauncherSettings{false, "1.2"}},
      {"keys in any order", "version = \"2\"\nconsole = true", LauncherSettings{true, "2"}},
      {"extra key skipped", "console = true\ntheme = 3\n", LauncherSettings{true, std::nullopt}},
      {"table skipped", "console = true\n[window]\nconsole = 5\n",
       LauncherSettings{true, std::nullopt}},
      {"array of tables skipped", "[[servers]]\nname = 1\n", DEFAULTS},
      {"other case skipped", "Console = true\nVERSION = 3\n", DEFAULTS},
      {"console as string", "console = \"true\"\nversion = \"1.0\"\n", std::nullopt},
      {"console as number", "console = 1\n", std::nullopt},
      {"console as table", "[console]\n", std::nullopt},
      {"version as number", "console = true\nversion = 1.0\n", std::nullopt},
      {"version as array", "version = [\"1.0\"]\n", std::nullopt},
      {"key defined twice", "console = true\nconsole = true\n", std::nullopt},
      {"syntax error in skipped key", "console = true\nother = \n", std::nullopt},
      {"bare word", "console = yes\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto parsed = LauncherSettings::parse(c.text);
    if (c.expected) {
      // Must be an ASSERT, as the next line dereferences the result. error() is evaluated only
      // when the check fails, since it may not be called on a result holding a value.
      ASSERT_TRUE(parsed.has_value()) << parsed.error();
      EXPECT_EQ(*parsed, *c.expected);
    } else {
      EXPECT_FALSE(parsed.has_value());
    }
  }
}

// An absent version gets no line while an empty one gets a pair of quotes, so parse can tell the
// two apart again.
TEST(LauncherSettingsSerialize, WritesTheExactLines) {
  EXPECT_EQ(LauncherSettings{}.serialize(), "console = false\n");
  EXPECT_EQ((LauncherSettings{true, "1.0.1"}).serialize(), "console = true\nversion = \"1.0.1\"\n");
  EXPECT_EQ((LauncherSettings{false, ""}).serialize(), "console = false\nversion = \"\"\n");
}

TEST(LauncherSettingsSerialize, AwkwardVersionsReadBackEqual) {
  // The explicit length 8 keeps the text after the NUL, where a plain literal would end at three
  // characters. The bytes c2 85 are U+0085, a control character outside ASCII.
  const std::string_view versions[] = {
      "say \"hi\"",   "back\\slash", "tab\there",
      "line\nbreak",  "cr\r\nlf",    std::string_view("nul\0byte", 8),
      "del\x7f",      "bell\x07",    "c1\xc2\x85",
      "accent é — ✓", "'single'",    "\"\"\"",
      "trailing\\",
  };
  for (const auto version : versions) {
    SCOPED_TRACE(version);
    const LauncherSettings settings{true, std::string(version)};
    const auto parsed = LauncherSettings::parse(settings.serialize());
    ASSERT_TRUE(parsed.has_value()) << settings.serialize();
    EXPECT_EQ(*parsed, settings);
    // Still one line per key: every line break inside the value is escaped.
    EXPECT_EQ(std::ranges::count(settings.serialize(), '\n'), 2);
  }
}

TEST(LoadSettings, GivesTheDefaultsWithoutTouchingAnUnusableFile) {
  // Apart from the plain words, every text holds at least one value that would be usable alone,
  // such as console = true, so a load that kept part of the file would differ from DEFAULTS.
  const std::string_view unusable[] = {
      "console = \"true\"\nversion = \"1.0\"\n", "console = true\nconsole = false\n",
      "console = true\nversion = 1\n",           "not toml at all",
      "console = true\nversion = \"\xff\"\n",  // not UTF-8
      "console = true\n# comment \xc3\n",      // not UTF-8 inside a comment
  };
  for (const auto text : unusable) {
    SCOPED_TRACE(text);
    TempHome home;
    write_file(home.path() / "launcher.toml", text);
    EXPECT_EQ(load_settings(home.path()), DEFAULTS);
    EXPECT_EQ(read_file(home.path() / "launcher.toml"), text);
  }
}

TEST(LoadSettings, GivesTheDefaultsForAMissingFileOrADirectory) {
  TempHome home;
  EXPECT_EQ(load_settings(home.path() / "absent"), DEFAULTS);
  // Loading must not create the home it looks in.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "absent"));
  std::filesystem::create_directory(home.path() / "launcher.toml");
  EXPECT_EQ(load_settings(home.path()), DEFAULTS);
}

TEST(SaveSettings, WritesTheRecordThatLoadsBack) {
  TempHome home;
  write_file(home.path() / "launcher.toml",
             "console = true\nversion = \"0.9\"\n[extra]\nkey = 1\n");
  // Loading takes the known keys and leaves the extra content in place.
  EXPECT_EQ(load_settings(home.path()), (LauncherSettings{true, "0.9"}));
  EXPECT_EQ(read_file(home.path() / "launcher.toml"),
            "console = true\nversion = \"0.9\"\n[extra]\nkey = 1\n");
  const LauncherSettings chosen{true, "1.0.1"};
  ASSERT_TRUE(save_settings(chosen, home.path()).has_value());
  // The [extra] table is gone: a save replaces the whole file with the serialized record instead
  // of merging.
  EXPECT_EQ(read_file(home.path() / "launcher.toml"), "console = true\nversion = \"1.0.1\"\n");
  EXPECT_EQ(load_settings(home.path()), chosen);

  // A version cleared: its line goes.
  ASSERT_TRUE(save_settings(LauncherSettings{}, home.path()).has_value());
  // The file shrinks from 33 bytes to 16, so leftovers of the longer text would show here.
  EXPECT_EQ(read_file(home.path() / "launcher.toml"), "console = false\n");
}

TEST(SaveSettings, CreatesMissingParents) {
  TempHome base;
  const auto home = base.path() / "a" / "b" / "zembril";
  ASSERT_TRUE(save_settings(LauncherSettings{false, "2.0"}, home).has_value());
  EXPECT_EQ(load_settings(home), (LauncherSettings{false, "2.0"}));
}

TEST(SaveSettings, FailsWithTheSystemMessageWhenTheHomeIsAFile) {
  TempHome base;
  const auto home = base.path() / "home";
  write_file(home, "x");
  const auto saved = save_settings(LauncherSettings{true, "1.0"}, home);
  ASSERT_FALSE(saved.has_value());
  // The expected text comes from the error code because its wording depends on the C library.
  EXPECT_EQ(saved.error(), std::make_error_code(std::errc::not_a_directory).message());
  EXPECT_EQ(read_file(home), "x");

  // A file further up the path is refused as well.
  const auto below = save_settings(LauncherSettings{}, home / "zembril");
  ASSERT_FALSE(below.has_value());
  EXPECT_EQ(below.error(), std::make_error_code(std::errc::not_a_directory).message());
}

TEST(SaveSettings, RefusesATextThatIsNotUtf8AndWritesNothing) {
  TempHome base;
  const auto home = base.path() / "zembril";
  const auto saved = save_settings(LauncherSettings{false, "1.\xff"}, home);
  ASSERT_FALSE(saved.has_value());
  // The text has to be checked before any directory is created, otherwise the missing home would
  // now exist.
  EXPECT_FALSE(std::filesystem::exists(home));
  // The text alone still reads as TOML, the stray byte shown as U+FFFD.
  EXPECT_EQ(LauncherSettings::parse(LauncherSettings{false, "1.\xff"}.serialize()),
            (LauncherSettings{false, "1.\uFFFD"}));
}

TEST(SaveSettings, EmptyHomeIsTheWorkingDirectory) {
  TempHome cwd;
  // Declared after cwd so that it is destroyed first: the old working directory is restored before
  // the temporary one is removed.
  test::ScopedWorkingDir in_cwd(cwd.path());
  ASSERT_TRUE(save_settings(LauncherSettings{true, std::nullopt}, {}).has_value());
  EXPECT_EQ(read_file(cwd.path() / "launcher.toml"), "console = true\n");
  EXPECT_EQ(load_settings({}), (LauncherSettings{true, std::nullopt}));
}

}  // namespace
}  // namespace zembril::profile
