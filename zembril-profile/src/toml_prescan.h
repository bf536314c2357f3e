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
  // some characters of strings written as escapes, or dropped from comments.
  std::optional<std::string> rewritten;
};

// Refuses a text nested deeper than MAX_TOML_DEPTH; what toml++'s unreleased features read beyond
// TOML 1.1 ("+" in bare keys, hexadecimal floats); and a byte outside ASCII outside strings and
// comments, which is never valid TOML (toml++ would take it in bare keys).
// toml++ tests characters against a table of white space that is undefined (an "unreachable"
// point) for some code points, U+00A1 and U+FC7F among them, and on a text it cannot read it may
// test any character. None of them reaches toml++ raw: in a basic string such a code point is
// written as a \U escape, a literal string holding one is written as the same basic string, and
// in a comment it is dropped; each reads back to the same document. The first character after a
// line-ending backslash of a multi-line basic string, which toml++ always tests, is escaped too.
TomlPrescan prescan_toml(std::string_view text);

}  // namespace zembril::profile::detail
