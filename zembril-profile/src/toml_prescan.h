// A quick lexical pass over a TOML text before toml++ reads it, for what toml++ cannot be given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zembril::profile::detail {

// Tables and arrays nest at most this deep. toml++ recurses once per level while it reads a
// document and again while it frees it, so some 30,000 levels overflow the stack; it already
// refuses inline tables and arrays nested deeper than this.
inline constexpr std::size_t MAX_TOML_DEPTH = 256;

struct TomlPrescan {
  bool accepted = false;
  // The text toml++ is to read in place of the original, when it differs: the same document with
  // some characters of multi-line strings written as escapes.
  std::optional<std::string> rewritten;
};

// Refuses a text nested deeper than MAX_TOML_DEPTH; what toml++'s unreleased features read beyond
// TOML 1.1 ("+" in bare keys, hexadecimal floats); and a byte outside ASCII outside strings and
// comments, which is never valid TOML (toml++ would take it in bare keys). toml++ tests such a character against a table
// of white space that is undefined (an "unreachable" point) for some code points, U+00A1 and
// U+FC7F among them. Inside strings it does so only for the first character after a line-ending
// backslash of a multi-line basic string: such a character is rewritten as a \U escape, which
// reads back to the same text.
TomlPrescan prescan_toml(std::string_view text);

}  // namespace zembril::profile::detail
