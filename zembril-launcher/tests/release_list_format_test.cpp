// The strict versions.json reader: one table of texts and the records (or the failure) each
// must give, and the whole fetch's filtering and order.
#include "versions/release_list_format.h"

#include <gtest/gtest.h>

#include <optional>

#include "versions/release_list_fetch.h"
#include "versions/version_rules.h"

namespace zembril {
namespace {

using namespace std::string_literals;

// Pins down what parse_release_list accepts and refuses, then how a list that was read is filtered
// and ordered. OBJ and REC are the JSON and the record for the same release, and the two helpers
// below splice variants into such JSON, so a table row shows just what differs. The table compares
// whole results, and a second test looks for the key words inside error texts. The last test
// starts from records already built and needs no JSON: it filters first, then sorts, then reads
// the names back.
const char* const OBJ = R"({"version":"1.0","url":"https://h/1.0.zip","sha256":"ab","size":5)";
const Release REC{"1.0", "https://h/1.0.zip", "ab", 5, ""};

// OBJ has no closing brace, so extra lands inside the object and must be empty or start with a
// comma. object_with("") gives a list that reads as REC alone.
std::string object_with(const std::string& extra) {
  return "[" + std::string(OBJ) + extra + "}]";
}

// The size goes in as a raw JSON token without quotes: with_size("-1") ends in "size":-1}], and a
// string has to bring its own quotes.
std::string with_size(const std::string& size) {
  return R"([{"version":"1","url":"u","sha256":"s","size":)" + size + "}]";
}

TEST(ReleaseListFormat, TableOfTexts) {
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, because some rows hold NUL bytes. Their literals
    // carry the s suffix, which keeps the full length: "[]\0x"s is four bytes, while a plain
    // literal would end after "[]" and pass as an empty list.
    std::string text;
    // An empty ReleaseList is a success with no records, so "[]" and "" expect different things.
    std::optional<ReleaseList> records;  // nullopt: the list is unreadable
  };
  // Differs from REC in the notes alone. REC has empty notes, which is what a record without that
  // key or without a fifth value must give.
  const Release with_notes{"1.0", "https://h/1.0.zip", "ab", 5, "Nouveau"};
  // The rules behind the rows: a known key may appear once, even if the values agree, while
  // unknown keys may repeat. The size must be a plain unsigned integer up to 2^64-1, so
  // 18446744073709551615 is read and 18446744073709551616 is refused, as are -0 and 1.0. A skipped
  // number may exceed the range of a double, as 1e400 does, but must still follow JSON grammar, so
  // 1e and 01 spoil the list. One bad element fails the whole list instead of being left out.
  const std::vector<Case> cases = {
      {"empty array", "[]", ReleaseList{}},
      {"white space around", " \t\r\n[ ]\n\r\t ", ReleaseList{}},
      {"object without notes", object_with(""), ReleaseList{REC}},
      {"object with notes", object_with(R"(,"notes":"Nouveau")"), ReleaseList{with_notes}},
      {"keys in any order",
       R"([{"size":5,"notes":"Nouveau","sha256":"ab","url":"https://h/1.0.zip","version":"1.0"}])",
       ReleaseList{with_notes}},
      {"escapes decoded in keys and values",
       R"([{"versio\u006e":"1.0","url":"https:\/\/h/1.0.zip","sha256":"ab","size":5}])",
       ReleaseList{REC}},
      {"extra nested key skipped",
       object_with(R"(,"channel":{"a":[1,{"b":null}],"url":"x","size":-1.5})"), ReleaseList{REC}},
      {"extra key repeated is no fault", object_with(R"(,"x":1,"x":[true])"), ReleaseList{REC}},
      {"array form with four values", R"([["1.0","https://h/1.0.zip","ab",5]])", ReleaseList{REC}},
      {"array form with five values", R"([["1.0","https://h/1.0.zip","ab",5,"Nouveau"]])",
       ReleaseList{with_notes}},
      {"both forms mixed", "[" + std::string(OBJ) + R"(},["2","u","s",0]])",
       ReleaseList{REC, Release{"2", "u", "s", 0, ""}}},
      {"array form with three values", R"([["1.0","u","s"]])", std::nullopt},
      {"array form with six values", R"([["1.0","u","s",5,"n","x"]])", std::nullopt},
      {"array form with size as string", R"([["1.0","u","s","5"]])", std::nullopt},
      {"array form with nested value", R"([["1.0","u","s",5,{}]])", std::nullopt},
      {"size 0", with_size("0"), ReleaseList{Release{"1", "u", "s", 0, ""}}},
      {"size 2^64-1", with_size("18446744073709551615"),
       ReleaseList{Release{"1", "u", "s", 18446744073709551615ULL, ""}}},
      {"size -1", with_size("-1"), std::nullopt},
      {"size -0", with_size("-0"), std::nullopt},
      {"size 1.5", with_size("1.5"), std::nullopt},
      {"size 1.0", with_size("1.0"), std::nullopt},
      {"size 1e3", with_size("1e3"), std::nullopt},
      {"size 2^64", with_size("18446744073709551616"), std::nullopt},
      {"size as string", with_size(R"("10")"), std::nullopt},
      {"size null", with_size("null"), std::nullopt},
      {"size object", with_size("{}"), std::nullopt},
      {"notes null", object_with(R"(,"notes":null)"), std::nullopt},
      {"notes number", object_with(R"(,"notes":1)"), std::nullopt},
      {"key Version", R"([{"Version":"1.0","url":"u","sha256":"s","size":5}])", std::nullopt},
      {"url twice with equal values", object_with(R"(,"url":"https://h/1.0.zip")"), std::nullopt},
      {"notes twice", object_with(R"(,"notes":"a","notes":"a")"), std::nullopt},
      {"missing sha256", R"([{"version":"1.0","url":"u","size":5}])", std::nullopt},
      {"version a number", R"([{"version":1.0,"url":"u","sha256":"s","size":5}])", std::nullopt},
      {"url an array", R"([{"version":"1","url":["u"],"sha256":"s","size":5}])", std::nullopt},
      {"one bad element spoils all", "[" + std::string(OBJ) + R"(},["1"]])", std::nullopt},
      {"string element", R"(["1.0"])", std::nullopt},
      {"null element", "[null]", std::nullopt},
      {"number element", "[1]", std::nullopt},
      {"top-level object", std::string(OBJ) + "}", std::nullopt},
      {"top-level string", R"("[]")", std::nullopt},
      {"empty text", "", std::nullopt},
      {"only white space", "  \n", std::nullopt},
      {"byte-order mark", "\xEF\xBB\xBF[]", std::nullopt},
      {"second array", "[] []", std::nullopt},
      {"character after the list", "[]x", std::nullopt},
      {"trailing comma", "[[\"1\",\"u\",\"s\",5],]", std::nullopt},
      {"comment", "[] // none", std::nullopt},
      {"invalid UTF-8 in a string", "[[\"1\",\"u\",\"s\",5,\"a\xff\"]]", std::nullopt},
      {"form feed is no JSON white space", "\f[]", std::nullopt},
      {"NUL then a character after the list", "[]\0x"s, std::nullopt},
      {"NUL then a second value after the list", object_with("") + "\0{\"not\":\"json\"}"s,
       std::nullopt},
      {"NUL alone after the list", "[]\0"s, std::nullopt},
      {"NUL inside the list", "[\0]"s, std::nullopt},
      {"NUL inside a string", "[[\"1\",\"u\",\"s\",5,\"a\0\"]]"s, std::nullopt},
      {"skipped number beyond a double", object_with(R"(,"x":1e400)"), ReleaseList{REC}},
      {"skipped negative number beyond a double", object_with(R"(,"x":-1e400)"), ReleaseList{REC}},
      {"skipped 400-digit integer", object_with(R"(,"x":)" + std::string(400, '9')),
       ReleaseList{REC}},
      {"skipped deep number beyond a double", object_with(R"(,"x":{"y":[1E+999,-0e-9999]})"),
       ReleaseList{REC}},
      {"reading goes on after a skipped number beyond a double",
       object_with(R"(,"x":1e400,"notes":"Nouveau")"), ReleaseList{with_notes}},
      {"a key repeated after a skipped number beyond a double",
       object_with(R"(,"x":1e400,"url":"u")"), std::nullopt},
      {"size beyond a double", with_size("1e400"), std::nullopt},
      {"size of 400 digits", with_size(std::string(400, '9')), std::nullopt},
      {"url a number beyond a double", R"([{"version":"1","url":1e400,"sha256":"s","size":5}])",
       std::nullopt},
      {"array form with size beyond a double", R"([["1.0","u","s",1e400]])", std::nullopt},
      {"array form with a sixth value beyond a double", R"([["1.0","u","s",5,"n",1e400]])",
       std::nullopt},
      {"malformed skipped number", object_with(R"(,"x":1e)"), std::nullopt},
      {"skipped number with leading zero", object_with(R"(,"x":01)"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_release_list(c.text);
    // ASSERT stops the test at the first mismatch, since the code below dereferences both sides.
    // The message is chosen by outcome because an error text exists only when reading failed.
    ASSERT_EQ(parsed.has_value(), c.records.has_value())
        << (parsed ? "read " + testing::PrintToString(parsed->size()) + " records"
                   : parsed.error());
    if (parsed) {
      EXPECT_EQ(*parsed, *c.records);
    } else {
      // The table fixes no wording, only that a refusal gives some reason; the next test looks at
      // the content.
      EXPECT_FALSE(parsed.error().empty());
    }
  }
}

// These look for a fragment, so the wording around it may change freely, but the field or record
// name must stay in the message.
TEST(ReleaseListFormat, ErrorsNameTheFieldOrTheRecord) {
  // OBJ already has a url, so this one is the repeat that must be named.
  EXPECT_NE(parse_release_list(object_with(R"(,"url":"x")")).error().find("`url`"),
            std::string::npos);
  EXPECT_NE(parse_release_list(R"([{"version":"1","url":"u","size":5}])").error().find("`sha256`"),
            std::string::npos);
  // The message speaks of 5 elements although four values are accepted too, the notes being
  // optional.
  EXPECT_NE(parse_release_list(R"([["1","u","s"]])").error().find("struct Release with 5 elements"),
            std::string::npos);
  EXPECT_NE(parse_release_list("[1]").error().find("struct Release"), std::string::npos);
}

TEST(ReleaseListFilter, DropsInvalidNamesAndSortsStably) {
  // Names are pushed in neither sorted nor unique order. The two "1.01" entries stand on either
  // side of "1.1" so that the order of equals can be seen.
  ReleaseList list;
  for (const char* name :
       {"", ".1", "1.2-beta", "rc1", "1.", "1..2", "1.9", "1.10", "1.01", "1.1", "1.01"})
    list.push_back({name, std::string("u-") + name, "s", 0, ""});
  // Takes out "", ".1", "1.2-beta" and "rc1", leaving seven of the eleven. A name must start with
  // a digit, but a trailing dot or an empty part in the middle is let through.
  filter_release_list(list);
  sort_newest_first(list);
  // Parts compare as numbers: 10 beats 9, and 01 equals 1. The three equal names therefore keep
  // their input order 1.01, 1.1, 1.01, and duplicates are not merged. "1..2" comes after them
  // because its empty second part ranks below 1.
  EXPECT_EQ(release_version_strings(list),
            (std::vector<std::string>{"1.10", "1.9", "1.01", "1.1", "1.01", "1..2", "1."}));
}

}  // namespace
}  // namespace zembril
