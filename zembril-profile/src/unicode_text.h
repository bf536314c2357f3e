// UTF-8 decoding and the Unicode character classes the profile store needs. Nothing allocates.
#pragma once

#include <cstddef>
#include <string_view>

namespace zembril::profile::detail {

// Decodes the code point at `pos` and moves `pos` past it. Returns false, leaving `pos`
// unchanged, on a malformed sequence (overlong forms, surrogates, values above U+10FFFF).
bool next_code_point(std::string_view text, std::size_t& pos, char32_t& code_point);

bool is_valid_utf8(std::string_view text);

// The text without Unicode White_Space at either end. The text must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

// Alphabetic, or of general category Nd, Nl or No.
bool is_letter_or_digit(char32_t code_point);

}  // namespace zembril::profile::detail
