// The text rules the launcher shares: UTF-8 well-formedness and Unicode White_Space on UTF-8.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zembril::profile {

// True when `bytes` is well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// White_Space is tab to carriage return, space, U+0085, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000. The functions below match these characters by their
// UTF-8 bytes, so they also work on text that is not valid UTF-8.

// Byte length of the White_Space character starting at `pos`, or 0 when there is none.
std::size_t white_space_length_at(std::string_view text, std::size_t pos);

// `text` without White_Space at either end (a view into `text`).
std::string_view trim_white_space(std::string_view text);

// Pieces of `text` between runs of White_Space; empty pieces are dropped.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace zembril::profile
