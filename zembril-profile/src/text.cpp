// UTF-8 well-formedness, Unicode White_Space trimming and splitting on UTF-8 bytes, ASCII case
// folding and lower-case hexadecimal.
#include "zembril/profile/text.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "unicode_text.h"

namespace zembril::profile {
namespace {

// Length of the White_Space character whose last byte is at `end - 1`, or 0.
std::size_t white_space_length_before(std::string_view text, std::size_t end) {
  // White_Space takes at most three bytes in UTF-8. The match must end exactly at `end`: for
  // U+3000 (E3 80 80) lengths 1 and 2 start on continuation bytes and give 0, then length 3
  // matches.
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    if (white_space_length_at(text, end - length) == length) return length;
  }
  return 0;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  char32_t ignored = 0;
  while (pos < bytes.size())
    if (!detail::next_code_point(bytes, pos, ignored)) return false;
  return true;
}

std::size_t white_space_length_at(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  char32_t c = 0;
  // trim_white_space also calls this with `pos` at the end of the text and needs 0 there to stop.
  if (!detail::next_code_point(text, end, c)) return 0;
  return u_isUWhiteSpace(static_cast<UChar32>(c)) ? end - pos : 0;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t length = white_space_length_at(text, begin)) begin += length;
  std::size_t end = text.size();
  // Text that is all White_Space has `begin` at the end already, so the result is empty.
  while (end > begin) {
    const std::size_t length = white_space_length_before(text, end);
    if (length == 0 || end - length < begin) break;
    end -= length;
  }
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  std::size_t piece_begin = 0;
  while (pos < text.size()) {
    if (const std::size_t length = white_space_length_at(text, pos)) {
      // In "a  b" the second space finds `pos` equal to `piece_begin`, so no empty piece is added.
      if (pos > piece_begin) pieces.push_back(text.substr(piece_begin, pos - piece_begin));
      pos += length;
      piece_begin = pos;
    } else {
      // One byte is enough even inside a longer character, since a continuation byte never starts
      // White_Space.
      ++pos;
    }
  }
  // The last piece has no White_Space after it to close it.
  if (pos > piece_begin) pieces.push_back(text.substr(piece_begin, pos - piece_begin));
  return pieces;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, ascii_lower, ascii_lower);
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
  // Without the size test, substr would merely clip to the shorter text.
  return text.size() >= prefix.size() &&
         equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

void append_lower_hex(std::span<const std::uint8_t> bytes, std::string& out) {
  constexpr char DIGITS[] = "0123456789abcdef";
  for (const std::uint8_t byte : bytes) {
    // High half first: 0xA3 gives "a3". load_or_create_identity reserves exactly two characters
    // per byte, so its secret is not reallocated here.
    out.push_back(DIGITS[byte >> 4]);
    out.push_back(DIGITS[byte & 0x0F]);
  }
}

}  // namespace zembril::profile
