// The text helpers and the player-name rule on any bytes, checked against each other.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "ui/player_name.h"
#include "zembril/profile/profile.h"
#include "zembril/profile/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zembril::profile;
  using zembril::fuzz::check;
  const std::string_view text = zembril::fuzz::as_text(data, size);
  const bool utf8 = is_valid_utf8(text);

  // Starts at every byte, so also in the middle of a multi-byte character; pos stays below the
  // size, so the subtraction cannot wrap.
  for (std::size_t pos = 0; pos < text.size(); ++pos)
    check(white_space_length_at(text, pos) <= text.size() - pos, "white space stays in the text");

  const std::string_view trimmed = trim_white_space(text);
  // The end is covered by trimming again, which must remove nothing more; the empty case comes
  // first because offset 0 would not exist.
  check(trimmed.empty() || (white_space_length_at(trimmed, 0) == 0 &&
                            trim_white_space(trimmed).size() == trimmed.size()),
        "trimmed text starts and ends without white space");

  for (std::string_view piece : split_white_space(text)) {
    check(!piece.empty(), "split drops empty pieces");
    for (std::size_t pos = 0; pos < piece.size(); ++pos)
      check(white_space_length_at(piece, pos) == 0, "a piece holds no white space");
  }

  const bool name = is_valid_player_name(text);
  // The size counts bytes: UTF-8 takes one to four per code point, so 3 to 16 code points need 3
  // to 64 bytes.
  check(!name || (utf8 && text.size() >= 3 && text.size() <= 16 * 4),
        "a valid name is UTF-8 of 3 to 16 code points");
  check(!name || trimmed.size() == text.size(), "a valid name has no white space around it");
  // Surrounding white space must not change the verdict of player_name_valid, so it gets the raw
  // text and the strict rule the trimmed one.
  check(zembril::player_name_valid(text) == is_valid_player_name(trimmed),
        "the name field is checked once trimmed");
  return 0;
}
