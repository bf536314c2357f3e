// Unicode White_Space handling on UTF-8 text: the trim and split every changelog rule uses.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zembril {

// Byte length of the White_Space character starting at `pos`, or 0 when there is none.
std::size_t white_space_length_at(std::string_view text, std::size_t pos);

// `text` without White_Space at either end (a view into `text`).
std::string_view trim_unicode_white_space(std::string_view text);

// Pieces of `text` between runs of White_Space; empty pieces are dropped.
std::vector<std::string_view> split_unicode_white_space(std::string_view text);

}  // namespace zembril
