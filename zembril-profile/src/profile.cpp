// The player profile: reading and writing profile.toml, and the player-name rule.
#include "zembril/profile/profile.h"

#include "file_io.h"
#include "toml_text.h"
#include "unicode_text.h"

namespace zembril::profile {

namespace {

// Loading reads the file as UTF-8 and parses it, and a failure at either step ends in the default
// profile. Saving builds the text in memory first and then hands it to the shared home-file
// writer. Neither path applies the player-name rule, so a caller that needs a valid name must
// check it separately.
constexpr std::string_view FILE_NAME = "profile.toml";
constexpr std::size_t MIN_NAME_LENGTH = 3;
constexpr std::size_t MAX_NAME_LENGTH = 16;

bool write_profile(const Profile& profile, std::string& out) {
  return detail::append_toml_string_line("name", profile.name, out);
}

bool is_name_character(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  if (c == '-' || c == '_') return true;
  // ASCII is settled above, so a space or a dot fails here without a Unicode lookup.
  return c >= 0x80 && detail::is_letter_or_digit(c);
}

}  // namespace

std::expected<Profile, std::string> Profile::parse(std::string_view text) {
  auto table = detail::parse_toml(text);
  if (!table) return std::unexpected("not a valid TOML document");
  // Other keys are ignored, and a later save drops them because only the name is written.
  const auto* node = table->get("name");
  if (!node) return std::unexpected("name is missing");
  const auto* name = node->as_string();
  if (!name) return std::unexpected("name is not a string");
  return Profile{name->get()};
}

std::string Profile::serialize() const {
  std::string out;
  // The result is dropped here; save_profile checks it instead.
  write_profile(*this, out);
  return out;
}

Profile load_profile(const std::filesystem::path& home) {
  const auto text = detail::read_utf8_file(home / FILE_NAME);
  if (!text) return {};
  return Profile::parse(*text).value_or(Profile{});
}

std::expected<void, std::string> save_profile(const Profile& profile,
                                              const std::filesystem::path& home) {
  // Built first: a text that cannot be stored leaves the disk untouched.
  std::string text;
  if (!write_profile(profile, text))
    return std::unexpected(std::string(detail::INVALID_UTF8_MESSAGE));
  return detail::save_home_file(home, FILE_NAME, text);
}

bool is_valid_player_name(std::string_view utf8_name) {
  // Cheap bound first: 16 code points take at most 64 bytes.
  if (utf8_name.size() < MIN_NAME_LENGTH || utf8_name.size() > 4 * MAX_NAME_LENGTH) return false;
  std::size_t count = 0;
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < utf8_name.size()) {
    if (!detail::next_code_point(utf8_name, pos, c) || !is_name_character(c)) return false;
    // The byte bound still admits 64 ASCII letters, so the count stops at the seventeenth.
    if (++count > MAX_NAME_LENGTH) return false;
  }
  // Two three-byte letters pass the byte bound with 6 bytes but count as 2 and fail here.
  return count >= MIN_NAME_LENGTH;
}

}  // namespace zembril::profile
