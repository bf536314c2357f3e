// TOML reading through toml++ and our own writer for the exact forms of launcher.toml and
// profile.toml.
#include "toml_text.h"

#include "toml_prescan.h"
#include "unicode_text.h"

namespace zembril::profile::detail {

// Turns TOML text into a table and writes single key lines. Input passes prescan_toml first, and a
// refused text never reaches toml++; if the prescan made a rewritten text, that one is parsed in
// place of the original. A toml++ parse error becomes an empty optional. The two writers only
// append, so the caller builds a file by calling them in order on one string.
std::optional<toml::table> parse_toml(std::string_view text) {
  const TomlPrescan prescan = prescan_toml(text);
  if (!prescan.accepted) return std::nullopt;
  try {
    return toml::parse(prescan.rewritten ? std::string_view(*prescan.rewritten) : text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

void append_toml_bool_line(std::string_view key, bool value, std::string& out) {
  out.append(key).append(" = ").append(value ? "true" : "false").push_back('\n');
}

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

void append_escape(char32_t c, std::string& out) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out += "\\u00";
      out.push_back(HEX_DIGITS[(c >> 4) & 0xF]);
      out.push_back(HEX_DIGITS[c & 0xF]);
  }
}

// Quote, backslash, C0 and C1 controls and DEL.
bool needs_escape(char32_t c) {
  return c == '"' || c == '\\' || c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

bool append_toml_string_line(std::string_view key, std::string_view value, std::string& out) {
  out.append(key).append(" = \"");
  bool valid = true;
  std::size_t pos = 0;
  while (pos < value.size()) {
    const std::size_t start = pos;
    char32_t c = 0;
    if (!next_code_point(value, pos, c)) {
      out += "\xEF\xBF\xBD";
      // next_code_point leaves `pos` unchanged on failure, so without this step the loop would
      // never end.
      ++pos;
      valid = false;
    } else if (needs_escape(c)) {
      append_escape(c, out);
    } else {
      out.append(value.substr(start, pos - start));
    }
  }
  out += "\"\n";
  return valid;
}

}  // namespace zembril::profile::detail
