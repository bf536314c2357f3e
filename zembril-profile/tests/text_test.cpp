// The shared text rules: UTF-8 well-formedness and trimming and splitting at Unicode White_Space.
#include "zembril/profile/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zembril::profile {
namespace {

TEST(Utf8, RefusesMalformedSequences) {
  for (std::string_view good : {"", "abc", "é€𝄞", "\xf4\x8f\xbf\xbf", "\xed\x9f\xbf"}) {
    SCOPED_TRACE(testing::PrintToString(good));
    EXPECT_TRUE(is_valid_utf8(good));
  }
  for (std::string_view bad : {"\x80", "\xc0\xaf", "\xc3", "\xe0\x80\xaf", "\xed\xa0\x80",
                               "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "a\xe2\x82"}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_FALSE(is_valid_utf8(bad));
  }
}

TEST(WhiteSpace, TrimsAndSplitsEveryWhiteSpaceCharacter) {
  const std::string_view all =
      "\t\n\v\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
      "\u200a\u2028\u2029\u202f\u205f\u3000";
  const std::string padded = std::string(all) + "a" + std::string(all) + "b" + std::string(all);
  EXPECT_EQ(trim_white_space(all), "");
  EXPECT_EQ(trim_white_space(padded), std::string("a") + std::string(all) + "b");
  EXPECT_EQ(split_white_space(padded), (std::vector<std::string_view>{"a", "b"}));
  // Neighbours of white space characters are text: U+200B, U+180E, U+2060, U+0084.
  for (std::string_view text : {"\u200b", "\u180e", "\u2060", "\u0084", "\xc2", "\xe2\x80"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(trim_white_space(text), text);
  }
}

TEST(AppendLowerHex, WritesTwoLowercaseDigitsPerByte) {
  const std::uint8_t bytes[] = {0x00, 0x05, 0xab, 0xff, 0x10};
  std::string out = "x";
  append_lower_hex(bytes, out);
  EXPECT_EQ(out, "x0005abff10");
}

// Only A to Z fold: a byte of a UTF-8 letter never matches another one.
TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"Location:", "location:", true},     {"TEXT/plain", "text/plain", true},
      {"ABCDEF0123", "abcdef0123", true},   {"text", "texts", false},
      {"\xc3\x89", "\xc3\xa9", false},  // "É" and "é"
      {"[", "{", false},                    // 0x5B and 0x7B differ by the letters' 0x20
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal);
  }
  EXPECT_TRUE(starts_with_ignoring_ascii_case("Text/HTML; charset=utf-8", "text/"));
  EXPECT_FALSE(starts_with_ignoring_ascii_case("tex", "text/"));
  EXPECT_FALSE(starts_with_ignoring_ascii_case("image/png", "text/"));
}

}  // namespace
}  // namespace zembril::profile
