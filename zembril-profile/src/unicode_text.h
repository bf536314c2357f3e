// UTF-8 decoding and the Unicode character classes of the player-name rule. Nothing allocates.
#pragma once

#include <cstddef>
#include <string_view>

namespace zembril::profile::detail {

// Decodes the code point at `pos` and moves `pos` past it. Returns false, leaving `pos`
// unchanged, on a malformed sequence (overlong forms, surrogates, values above U+10FFFF).
bool next_code_point(std::string_view text, std::size_t& pos, char32_t& code_point);

// Alphabetic, or of general category Nd, Nl or No.
bool is_letter_or_digit(char32_t code_point);

}  // namespace zembril::profile::detail
