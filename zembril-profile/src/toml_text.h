// Reading the launcher's small TOML files and writing their exact line forms.
#pragma once

// toml++'s internal assertions fire on some malformed documents (a value that starts with ","
// or "}"); a hand-edited file must load as defaults, not end the program, so debug builds leave
// them out as release builds do, and the parser goes on to report the document as invalid.
// Every file that reads toml++ comes through here, so all see the same definition.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>
#include <optional>
#include <string>
#include <string_view>

namespace zembril::profile::detail {

// The root table, or nothing on any syntax error (duplicate keys included) and for a document
// that toml++ cannot be given safely (see prescan_toml).
std::optional<toml::table> parse_toml(std::string_view text);

// Appends `key = value` and a line feed.
void append_toml_bool_line(std::string_view key, bool value, std::string& out);
// Appends `key = "value"` and a line feed, the value as a TOML basic string: plain when it holds
// no quote, backslash or control character, else with escapes. Bytes that are not UTF-8 are
// written as U+FFFD, and the call then returns false: such a text cannot be stored as it is.
bool append_toml_string_line(std::string_view key, std::string_view value, std::string& out);

// The writer's message for a text it cannot store.
inline constexpr std::string_view INVALID_UTF8_MESSAGE = "text is not valid UTF-8";

}  // namespace zembril::profile::detail
