// The text rules the launcher shares: UTF-8 well-formedness, Unicode White_Space on UTF-8,
// ASCII case folding and lower-case hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembril::profile {

// True when `bytes` is well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// White_Space is Unicode's property as ICU gives it: tab to carriage return, space, U+0085,
// U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000. The functions
// below decode one character at a time, so they also work on text that is not valid UTF-8: a
// malformed sequence is never White_Space.

// Byte length of the White_Space character starting at `pos`, or 0 when there is none.
std::size_t white_space_length_at(std::string_view text, std::size_t pos);

// `text` without White_Space at either end (a view into `text`).
std::string_view trim_white_space(std::string_view text);

// Pieces of `text` between runs of White_Space; empty pieces are dropped.
std::vector<std::string_view> split_white_space(std::string_view text);

// "A" to "Z" as "a" to "z"; every other byte, non-ASCII ones included, unchanged.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a and b are the same text once both went through ascii_lower.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// Whether text begins with prefix, ASCII letters compared through ascii_lower.
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);

// Appends two lower-case hexadecimal digits per byte, in byte order. Appending lets a caller
// write into storage it has reserved (and wipes) itself.
void append_lower_hex(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace zembril::profile
