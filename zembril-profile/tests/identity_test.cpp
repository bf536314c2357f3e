// Tests of the player identity: key derivation, short id, and how identity.key is read and made.
#include "zembril/profile/identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_home.h"
#include "zembril/profile/text.h"

namespace zembril::profile {
namespace {

using test::read_file;
using test::TempHome;
using test::write_file;

// RFC 8032, section 7.1, test 1.
constexpr std::string_view SEED_HEX =
    "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
// The public key that belongs to SEED_HEX. Tests compare with it to tell whether the seed in the
// file was used or a new one was made.
constexpr std::string_view PUBLIC_HEX =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_lower_hex(bytes, out);
  return out;
}

// True for an empty text as well, so the caller checks the length separately.
bool is_lower_hex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

TEST(Identity, DerivesTheRfc8032PublicKeyAndShortId) {
  TempHome home;
  write_file(home.path() / "identity.key", SEED_HEX);
  const auto identity = load_or_create_identity(home.path());
  ASSERT_TRUE(identity.has_value()) << identity.error();
  EXPECT_EQ(hex(identity->secret()), SEED_HEX);
  EXPECT_EQ(hex(identity->public_key()), PUBLIC_HEX);
  // The first eight hex digits of the public key, d75a9801, with a hyphen after the fourth.
  EXPECT_EQ(identity_short_id(*identity), "d75a-9801");
}

TEST(Identity, AcceptsAValidFileAsItIsAndLeavesItAlone) {
  std::string upper(SEED_HEX);
  // The cast matters because toupper is undefined for negative values other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // White space around the digits and the case of the letters must not change the seed. The last
  // text mixes cases: ten characters in upper case, 9D61B19DEF, then the rest in lower case.
  const std::string accepted[] = {
      std::string(SEED_HEX) + "\n",
      "  " + std::string(SEED_HEX) + "  ",
      "\r\n\t" + std::string(SEED_HEX) + "\r\n",
      "\u3000" + std::string(SEED_HEX) + "\u2028",  // Unicode white space
      upper,
      upper.substr(0, 10) + std::string(SEED_HEX.substr(10)),
  };
  for (const auto& text : accepted) {
    SCOPED_TRACE(text);
    TempHome home;
    write_file(home.path() / "identity.key", text);
    const auto identity = load_or_create_identity(home.path());
    ASSERT_TRUE(identity.has_value()) << identity.error();
    EXPECT_EQ(hex(identity->public_key()), PUBLIC_HEX);
    // The file must stay byte for byte as written: a load does not trim it or turn it into lower
    // case.
    EXPECT_EQ(read_file(home.path() / "identity.key"), text);
  }
}

TEST(Identity, ReplacesAnInvalidFileWithANewSeed) {
  const std::string seed(SEED_HEX);
  // Several of these are still 64 characters long, such as the one with a blank inside or "0x"
  // before 62 digits, so a check of the length alone would let them through.
  const std::string replaced[] = {
      seed.substr(0, 63),
      seed + "0",
      seed.substr(0, 63) + "g",
      "x" + seed.substr(1),
      seed.substr(0, 30) + " " + seed.substr(31),
      seed.substr(0, 62) + "\u00e9",  // 64 bytes, one of them a two-byte character
      seed.substr(0, 63) + "\xff",    // not UTF-8
      "",
      "0x" + seed.substr(2),
  };
  for (const auto& text : replaced) {
    SCOPED_TRACE(text);
    TempHome home;
    write_file(home.path() / "identity.key", text);
    const auto identity = load_or_create_identity(home.path());
    ASSERT_TRUE(identity.has_value()) << identity.error();
    const auto stored = read_file(home.path() / "identity.key");
    // Exactly the 64 digits, with no line feed after them.
    EXPECT_EQ(stored.size(), 64u);
    EXPECT_TRUE(is_lower_hex(stored));
    EXPECT_EQ(stored, hex(identity->secret()));
    // Catches an invalid text being repaired instead of replaced: `seed + "0"` cut back to 64
    // digits would give PUBLIC_HEX again.
    EXPECT_NE(hex(identity->public_key()), PUBLIC_HEX);
  }
}

TEST(Identity, CreatesTheHomeOwnerOnlyAndReloadsTheSameKey) {
  TempHome base;
  // None of these three directories exists yet, so the call has to create the whole chain.
  const auto home = base.path() / "a" / "b" / "zembril";
  std::string first_key;
  std::string first_id;
  {
    const auto made = load_or_create_identity(home);
    ASSERT_TRUE(made.has_value()) << made.error();
    // Only strings outlive this block, so the second load can match them only through the stored
    // file.
    first_key = hex(made->public_key());
    first_id = identity_short_id(*made);
  }
  struct stat info {};
  ASSERT_EQ(::stat((home / "identity.key").c_str(), &info), 0);
  // The mask drops the file type bits of st_mode; 0600 is read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const auto again = load_or_create_identity(home);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(hex(again->public_key()), first_key);
  EXPECT_EQ(identity_short_id(*again), first_id);
  EXPECT_EQ(first_id.size(), 9u);
  EXPECT_EQ(first_id[4], '-');
  // Without its hyphen the id equals the first eight digits of the key: 4 + 1 + 4 characters make
  // the 9 checked above.
  EXPECT_EQ(first_id.substr(0, 4) + first_id.substr(5), first_key.substr(0, 8));
}

TEST(Identity, EmptyHomeIsTheWorkingDirectory) {
  TempHome cwd;
  // Declared after `cwd`, so it is destroyed first, while `cwd` still exists.
  test::ScopedWorkingDir in_cwd(cwd.path());
  const auto made = load_or_create_identity({});
  ASSERT_TRUE(made.has_value()) << made.error();
  EXPECT_EQ(read_file(cwd.path() / "identity.key"), hex(made->secret()));
}

TEST(Identity, ReplacedFileBecomesOwnerOnly) {
  TempHome home;
  write_file(home.path() / "identity.key", "junk");
  // Widened explicitly, so that the 0600 found below must come from the replacement and not from
  // the mode the file was first written with.
  std::filesystem::permissions(home.path() / "identity.key", std::filesystem::perms(0644));
  ASSERT_TRUE(load_or_create_identity(home.path()).has_value());
  struct stat info {};
  ASSERT_EQ(::stat((home.path() / "identity.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Identity, ReportsTheSystemMessageWhenNothingCanBeStored) {
  TempHome base;
  write_file(base.path() / "file", "x");
  // The home itself is a regular file here, so no path below it can be opened or created.
  const auto under_file = load_or_create_identity(base.path() / "file");
  ASSERT_FALSE(under_file.has_value());
  EXPECT_EQ(under_file.error(), std::make_error_code(std::errc::not_a_directory).message());

  // Now the home is usable, but a directory holds the name of the key file, which gives a
  // different system error.
  std::filesystem::create_directory(base.path() / "identity.key");
  const auto onto_directory = load_or_create_identity(base.path());
  ASSERT_FALSE(onto_directory.has_value());
  EXPECT_EQ(onto_directory.error(), std::make_error_code(std::errc::is_a_directory).message());
}

TEST(Identity, MoveWipesTheSource) {
  const auto seed = Identity::from_seed({1, 2, 3});
  ASSERT_TRUE(seed.has_value());
  // Identity cannot be copied, so `source` is rebuilt from the secret and `seed` stays intact as
  // the reference.
  auto source = Identity::from_seed(seed->secret());
  ASSERT_TRUE(source.has_value());
  Identity moved(std::move(*source));
  EXPECT_EQ(moved.secret(), seed->secret());
  EXPECT_EQ(moved.public_key(), seed->public_key());
  // The move took the Identity, not the optional around it, so `source` still holds a value and
  // may be dereferenced.
  EXPECT_EQ(source->secret(), Identity::Bytes{});  // NOLINT: inspecting the moved-from value

  // Starts with a key of its own, so the assignment has to replace a secret and not just fill an
  // empty object.
  auto other = Identity::from_seed({9});
  ASSERT_TRUE(other.has_value());
  *other = std::move(moved);
  EXPECT_EQ(other->secret(), seed->secret());
  EXPECT_EQ(moved.secret(), Identity::Bytes{});  // NOLINT
  // A copy would keep the secret in memory after a move had wiped its source.
  static_assert(!std::is_copy_constructible_v<Identity>);
  static_assert(!std::is_copy_assignable_v<Identity>);
}

}  // namespace
}  // namespace zembril::profile
