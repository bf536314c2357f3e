// Tests of how launcher.toml and profile.toml are read as TOML 1.1: the newer syntax, documents
// nested too deep for the reader, and characters outside ASCII where the reader would misjudge
// them.
#include <gtest/gtest.h>

#include <chrono>
#include <span>

#include "temp_home.h"
#include "zembril/profile/profile.h"
#include "zembril/profile/settings.h"

namespace zembril::profile {
namespace {

using test::TempHome;
using test::write_file;

struct NameCase {
  std::string_view label;
  std::string text;
  std::optional<std::string> name;  // nothing: the parse fails
};

void expect_names(std::span<const NameCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto parsed = Profile::parse(c.text);
    if (c.name) {
      ASSERT_TRUE(parsed.has_value()) << c.text;
      EXPECT_EQ(parsed->name, *c.name);
    } else {
      EXPECT_FALSE(parsed.has_value());
    }
  }
}

TEST(TomlReading, ReadsTheSyntaxOfToml11) {
  const NameCase cases[] = {
      {"\\x escape", R"(name = "\x41\xe9")", "A\u00e9"},
      {"\\e escape", R"(name = "\e[1m")", "\x1b[1m"},
      {"inline table over lines, trailing comma",
       "name = \"A\"\nwindow = {\n  w = 1,\n  h = 2,\n}\n", "A"},
      {"trailing comma on one line", "name = \"A\"\nwindow = { w = 1, }\n", "A"},
      {"time without seconds", "name = \"A\"\nstarted = 07:32\n", "A"},
      {"date-time without seconds", "name = \"A\"\nstarted = 1979-05-27T07:32Z\n", "A"},
  };
  expect_names(cases);
  EXPECT_EQ(LauncherSettings::parse("console = true\nversion = \"\\x31.0\"\n"),
            (LauncherSettings{true, "1.0"}));
}

TEST(TomlReading, RefusesWhatTheReaderTakesBeyondToml11) {
  const NameCase cases[] = {
      {"plus in a bare key", "name = \"A\"\n+a = 1\n", std::nullopt},
      {"plus inside a bare key", "name = \"A\"\na+b = 1\n", std::nullopt},
      {"plus in an inline table's key", "name = \"A\"\nw = { x = 1, +y = 2 }\n", std::nullopt},
      {"plus in a header", "name = \"A\"\n[+a]\n", std::nullopt},
      {"hexadecimal float", "name = \"A\"\nx = 0x1p3\n", std::nullopt},
      {"signed hexadecimal float in an array", "name = \"A\"\nx = [-0x1.8P1]\n", std::nullopt},
      {"Unicode bare key", "name = \"A\"\n\u00e9t\u00e9 = 1\n", std::nullopt},
      {"signed numbers", "name = \"A\"\nx = [+1, -2, 1e+5, +0.5]\n", "A"},
      {"hexadecimal integer", "name = \"A\"\nx = 0xFF_FF\n", "A"},
      {"dotted key that looks hexadecimal", "name = \"A\"\n0x1.p = 1\n", "A"},
      {"time offset", "name = \"A\"\nt = 1979-05-27T07:32:00+01:00\n", "A"},
      {"plus in a quoted key", "name = \"A\"\n\"+a\" = 1\n", "A"},
  };
  expect_names(cases);
}

// `levels` nested tables written as the given shape.
std::string nested(std::string_view shape, std::size_t levels) {
  std::string keys = "a";
  for (std::size_t i = 1; i < levels; ++i) keys += ".a";
  if (shape == "header") return "[" + keys + "]\n";
  if (shape == "array header") return "[[" + keys + "]]\n";
  if (shape == "dotted key") return keys + " = 1\n";
  // Inline tables whose keys are dotted too, 100 levels per brace.
  std::string text = "x = ";
  std::string hundred = "b";
  for (int i = 1; i < 100; ++i) hundred += ".b";
  std::size_t open = 0;
  for (std::size_t done = 0; done < levels; done += 101, ++open) text += "{" + hundred + " = ";
  text += "1";
  text += std::string(open, '}');
  return text + "\n";
}

TEST(TomlReading, ADocumentNestedTooDeepLoadsTheDefaults) {
  // 31,000 levels (about 62 KB) overflowed the stack inside the reader.
  for (const std::string_view shape : {"header", "array header", "dotted key", "inline tables"}) {
    SCOPED_TRACE(shape);
    TempHome home;
    const std::string deep = nested(shape, 31'000);
    write_file(home.path() / "launcher.toml", "console = true\n" + deep);
    write_file(home.path() / "profile.toml", "name = \"Aline\"\n" + deep);
    EXPECT_EQ(load_settings(home.path()), LauncherSettings{});
    EXPECT_EQ(load_profile(home.path()), Profile{});
  }
}

TEST(TomlReading, ADocumentNestedAFewLevelsStillLoads) {
  for (const std::string_view shape : {"header", "array header", "dotted key", "inline tables"}) {
    SCOPED_TRACE(shape);
    EXPECT_EQ(LauncherSettings::parse("console = true\n" + nested(shape, 200)),
              (LauncherSettings{true, std::nullopt}));
  }
}

TEST(TomlReading, ALargeHostileFileIsJudgedInLinearTime) {
  // Half a megabyte each, after a first line that toml++ refuses at once, so the time is the
  // pass before it: well under a second, where one that looked ahead from every token would take
  // a minute.
  const auto hostile = [](std::string_view start, std::string_view unit) {
    std::string text = "bad = = 1\n" + std::string(start);
    while (text.size() < 512 * 1024) text += unit;
    return text;
  };
  const std::string documents[] = {
      hostile("x = ", "0x-"), hostile("x = [", "0x1,"), hostile("x = \"\"\"", "\\\n \"\""),
      hostile("", "[a]\n"),   hostile("", "a."),
  };
  for (const auto& text : documents) {
    SCOPED_TRACE(text.substr(0, 20));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Profile::parse(text).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(TomlReading, NestingInsideStringsAndCommentsIsNotCounted) {
  const std::string dots(2000, '.');
  const std::string brackets(2000, '[');
  const NameCase cases[] = {
      {"basic string", "name = \"" + dots + brackets + "\"\n", dots + brackets},
      {"literal string", "name = '" + brackets + "'\n", brackets},
      {"quoted key", "\"" + dots + "\" = 1\nname = \"A\"\n", "A"},
      {"comment", "name = \"A\" # " + dots + brackets + "\n", "A"},
      {"multi-line string", "name = \"\"\"\n" + dots + "\n" + brackets + "\"\"\"\n",
       dots + "\n" + brackets},
  };
  expect_names(cases);
}

TEST(TomlReading, AMultiLineStringEndsWhereTheReaderEndsIt) {
  // Up to two quotes before the closing three belong to the string; what follows is structure,
  // and is counted.
  const std::string deep = nested("dotted key", 1000);
  const NameCase cases[] = {
      {"one quote before the end", "name = \"\"\"x\"\"\"\"\n", "x\""},
      {"two quotes before the end", "name = '''x'''''\n", "x''"},
      {"escaped quote inside", "name = \"\"\"x\\\"\"\"\"\n", "x\""},
      {"deep key after one quote", "name = \"\"\"x\"\"\"\"\n" + deep, std::nullopt},
      {"deep key after two quotes", "name = '''x'''''\n" + deep, std::nullopt},
      {"deep key after an escaped backslash", "name = \"\"\"x\\\\\"\"\"\n" + deep, std::nullopt},
      {"deep key after a one-line string", "name = \"x\\\\\"\n" + deep, std::nullopt},
  };
  expect_names(cases);
}

TEST(TomlReading, CharactersOutsideAsciiAreReadOnlyInStringsAndComments) {
  const NameCase cases[] = {
      // The reader's white-space table is undefined for these code points (U+FC7F, U+00E9).
      {"after the equals sign", "a =\xef\xb1\xbf\nname = \"A\"\n", std::nullopt},
      {"as a value", "name = \"A\"\nb = \u00e9\n", std::nullopt},
      {"as a bare key", "\u00e9 = 1\nname = \"A\"\n", std::nullopt},
      {"in a dotted key", "name = \"A\"\na.\u00e9 = 1\n", std::nullopt},
      {"no-break space before a value", "name =\u00a0\"A\"\n", std::nullopt},
      {"after a backslash in a multi-line string", "name = \"\"\"\\\u00e9\"\"\"\n", std::nullopt},
      {"in a basic string", "name = \"Zo\u00eb \ufc7f\"\n", "Zo\u00eb \ufc7f"},
      {"in a literal string", "name = '\u00e9'\n", "\u00e9"},
      {"in a quoted key", "\"\u00e9\" = 1\nname = \"A\"\n", "A"},
      {"in a comment", "name = \"A\" # caf\u00e9 \ufc7f\n", "A"},
      // The first character after a line-ending backslash is the other place the reader tests.
      {"after a line-ending backslash", "name = \"\"\"\\\n\u00c9lodie\"\"\"\n", "\u00c9lodie"},
      {"after blanks and lines", "name = \"\"\"\\  \r\n\n \t\ufc7fx\"\"\"\n", "\ufc7fx"},
      // Only blanks and tabs are trimmed there: a no-break space stays.
      {"no-break space kept", "name = \"\"\"\\\n  \u00a0x\"\"\"\n", "\u00a0x"},
      {"two line-ending backslashes", "name = \"\"\"a\\\n \u00e9\\\n \u00e8\"\"\"\n",
       "a\u00e9\u00e8"},
  };
  expect_names(cases);
}

// On a text it cannot read the reader may test any character against that table, wherever this
// pass believes strings and comments are: no such code point reaches it raw, and what a valid
// document says is kept.
TEST(TomlReading, NoCodePointTheWhiteSpaceTableLacksReachesTheReader) {
  const NameCase cases[] = {
      {"Cyrillic in a literal string", "name = '\u0418\u0432\u0430\u043d'\n",
       "\u0418\u0432\u0430\u043d"},
      {"with quotes and backslashes", "name = 'a\\b\"\u00e9'\n", "a\\b\"\u00e9"},
      {"in a multi-line literal string", "name = \'\'\'\n\u00e9\"\"\"\\\'\'\'\'\'\n",
       "\u00e9\"\"\"\\\'\'"},
      {"in a literal quoted key", "'\u00e9' = 1\nname = '\ufc7f'\n", "\ufc7f"},
      {"in a comment", "# \u0418\u0432\u0430\u043d \ufb06\nname = 'A'\n", "A"},
      {"a literal string left open", "name = 'A\u00e9\n", std::nullopt},
      {"a multi-line literal string left open", "name = \'\'\'\u00e9\n", std::nullopt},
      // Found by the fuzzer: the reader assumes a table header starts with a key.
      {"a header without a key", "name = 'A'\n[=\n", std::nullopt},
      {"a header starting with a dot", "name = 'A'\n[[ .a]]\n", std::nullopt},
      {"a header with a quoted key", "name = 'A'\n[ \"t\" ]\nx = 1\n[[ 'u' ]]\n", "A"},
      // Found by the fuzzer: a text the reader does not see as this pass does.
      {"after a value the reader cuts short", "e =0=0'@\u00c9@'\nname = 'A'\n", std::nullopt},
  };
  expect_names(cases);
}

}  // namespace
}  // namespace zembril::profile
