// The pass before toml++: nesting depth from dots, brackets and braces, strings and comments
// skipped as TOML delimits them.
#include "toml_prescan.h"

#include <algorithm>
#include <vector>

#include "unicode_text.h"

namespace zembril::profile::detail {

namespace {

constexpr std::size_t NONE = std::string_view::npos;

bool is_ascii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

bool is_blank_or_line_break(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// toml++'s table of non-ASCII white space ends in an "unreachable" point for these code points,
// and on a text it cannot read it may test any character of it: none of them reaches toml++ raw.
bool white_space_test_undefined(char32_t c) {
  return (c >= 0xA1 && c <= 0x499) || (c >= 0x2F6E && c <= 0x3367 && c != 0x3000) ||
         (c >= 0xFB06 && c <= 0xFEFE);
}

// Text written in place of a stretch of the original in the text toml++ reads.
struct Replacement {
  std::size_t pos;
  std::size_t length;
  std::string text;
};

void append_escape(std::string& out, char32_t code_point) {
  constexpr char HEX[] = "0123456789ABCDEF";
  out += "\\U";
  for (int shift = 28; shift >= 0; shift -= 4) out.push_back(HEX[(code_point >> shift) & 0xF]);
}

Replacement escape_at(std::size_t pos, std::size_t length, char32_t code_point) {
  Replacement replacement{pos, length, {}};
  append_escape(replacement.text, code_point);
  return replacement;
}

// The same string as a basic string: what needs it escaped, the code points toml++ must not see
// among them. A literal string cannot hold an escape, so one that holds such a code point is
// written so.
std::string as_basic_string(std::string_view content, bool multi_line) {
  const std::string_view quotes = multi_line ? R"(""")" : R"(")";
  std::string out(quotes);
  for (std::size_t i = 0; i < content.size();) {
    const char c = content[i];
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
      ++i;
    } else if (is_ascii(c)) {
      out += c;
      ++i;
    } else {
      const std::size_t start = i;
      char32_t code_point = 0;
      next_code_point(content, i, code_point);  // checked by the scan already
      if (white_space_test_undefined(code_point))
        append_escape(out, code_point);
      else
        out.append(content.substr(start, i - start));
    }
  }
  out += quotes;
  return out;
}

// Reads the code point at `i` (past it on return); false for a byte sequence that is not one.
// A code point toml++ must not see is escaped in a basic string, dropped in a comment, and makes
// a literal string one to convert.
enum class Place { BasicString, LiteralString, Comment };
bool scan_code_point(std::string_view text, std::size_t& i, Place place,
                     std::vector<Replacement>& out, bool& convert) {
  const std::size_t start = i;
  char32_t code_point = 0;
  if (!next_code_point(text, i, code_point)) return false;
  if (!white_space_test_undefined(code_point)) return true;
  if (place == Place::BasicString) out.push_back(escape_at(start, i - start, code_point));
  if (place == Place::Comment) out.push_back({start, i - start, {}});
  if (place == Place::LiteralString) convert = true;
  return true;
}

// Past a one-line string that starts at `pos`, or NONE for a text to refuse. A line break ends
// it too: toml++ stops there with an error, and nothing after it must go unscanned.
std::size_t skip_one_line_string(std::string_view text, std::size_t pos,
                                 std::vector<Replacement>& out) {
  const char quote = text[pos];
  const Place place = quote == '"' ? Place::BasicString : Place::LiteralString;
  bool convert = false;
  std::size_t i = pos + 1;
  bool closed = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') break;
    if (c == quote) {
      closed = true;
      ++i;
      break;
    }
    if (place == Place::BasicString && c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
      if (!is_ascii(text[i + 1])) return NONE;  // no such escape
      i += 2;
    } else if (!is_ascii(c)) {
      if (!scan_code_point(text, i, place, out, convert)) return NONE;
    } else {
      ++i;
    }
  }
  if (convert) {
    if (!closed) return NONE;
    out.push_back({pos, i - pos, as_basic_string(text.substr(pos + 1, i - pos - 2), false)});
  }
  return i;
}

// Past a comment that starts at `pos`, or NONE for a text to refuse.
std::size_t skip_comment(std::string_view text, std::size_t pos, std::vector<Replacement>& out) {
  const std::size_t end = std::min(text.find('\n', pos), text.size());
  bool unused = false;
  for (std::size_t i = pos; i < end;) {
    if (is_ascii(text[i])) {
      ++i;
    } else if (!scan_code_point(text, i, Place::Comment, out, unused)) {
      return NONE;
    }
  }
  return end;
}

// Past a multi-line string that starts at `pos`, or NONE for a text to refuse. A run of three to
// five quotes closes it, the first ones of the run being part of the string.
std::size_t skip_multi_line_string(std::string_view text, std::size_t pos,
                                   std::vector<Replacement>& out) {
  const char quote = text[pos];
  const Place place = quote == '"' ? Place::BasicString : Place::LiteralString;
  bool convert = false;
  std::size_t i = pos + 3;
  while (i < text.size()) {
    if (text[i] == quote) {
      const std::size_t run = std::min(text.find_first_not_of(quote, i), text.size()) - i;
      if (run >= 3) {
        const std::size_t end = i + std::min<std::size_t>(run, 5);
        if (convert)
          out.push_back(
              {pos, end - pos, as_basic_string(text.substr(pos + 3, end - pos - 6), true)});
        return end;
      }
      i += run;
    } else if (quote == '"' && text[i] == '\\') {
      if (i + 1 == text.size()) return text.size();
      const char escaped = text[i + 1];
      if (!is_ascii(escaped)) return NONE;  // no such escape, and toml++ tests it as white space
      if (!is_blank_or_line_break(escaped)) {
        i += 2;
        continue;
      }
      // A line-ending backslash: toml++ tests the first character after the trimmed white space.
      i += 1;
      while (i < text.size() && is_blank_or_line_break(text[i])) ++i;
      if (i < text.size() && !is_ascii(text[i])) {
        const std::size_t start = i;
        char32_t code_point = 0;
        if (!next_code_point(text, i, code_point)) return NONE;
        out.push_back(escape_at(start, i - start, code_point));
      }
    } else if (!is_ascii(text[i])) {
      if (!scan_code_point(text, i, place, out, convert)) return NONE;
    } else {
      ++i;
    }
  }
  // Not closed: toml++ refuses it, and a literal one could not be converted.
  return convert ? NONE : text.size();
}

std::string with_replacements(std::string_view text, const std::vector<Replacement>& replacements) {
  std::string out;
  out.reserve(text.size() + 10 * replacements.size());
  std::size_t done = 0;
  for (const Replacement& replacement : replacements) {
    out.append(text.substr(done, replacement.pos - done)).append(replacement.text);
    done = replacement.pos + replacement.length;
  }
  out.append(text.substr(done));
  return out;
}

// A table or array being filled, and the dots of the key (or value) read in it so far.
struct Level {
  std::size_t depth = 0;  // the root table is at depth 0
  std::size_t dots = 0;
  bool header = false;  // a [table] or [[array of tables]] header
  bool array_header = false;
  bool table = true;  // a table's entries start with keys, an array's do not
  bool in_key = true;
};

bool ends_value(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ']' || c == '}' ||
         c == '#';
}

std::size_t value_end(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !ends_value(text[pos])) ++pos;
  return pos;
}

// toml++ reads a table header's key on the premise that it starts with a key character or a
// quote (an assertion, and an assumption without one); anything else is refused before it.
bool header_starts_well(std::string_view text, std::size_t pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos == text.size()) return true;  // toml++ reports the missing key itself
  const char c = text[pos];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '"' || c == '\'' || c == ']';
}

bool starts_hex_number(std::string_view text, std::size_t pos) {
  const bool token_start = pos == 0 || ends_value(text[pos - 1]) || text[pos - 1] == '=' ||
                           text[pos - 1] == '[' || text[pos - 1] == '{' || text[pos - 1] == '+' ||
                           text[pos - 1] == '-';
  return token_start && text[pos] == '0' && pos + 1 < text.size() &&
         (text[pos + 1] == 'x' || text[pos + 1] == 'X');
}

}  // namespace

TomlPrescan prescan_toml(std::string_view text) {
  std::vector<Level> levels{Level{}};
  std::vector<Replacement> replacements;
  bool line_start = true;          // only blanks since the last line break of the root table
  std::size_t hex_checked_to = 0;  // each value is searched for a hexadecimal float once
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const bool multi_line = text.compare(i, 3, c == '"' ? R"(""")" : "'''") == 0;
      i = multi_line ? skip_multi_line_string(text, i, replacements)
                     : skip_one_line_string(text, i, replacements);
      if (i == NONE) return {};
      line_start = false;
      continue;
    }
    if (c == '#') {
      i = skip_comment(text, i, replacements);
      if (i == NONE) return {};
      continue;
    }
    if (!is_ascii(c)) return {};

    Level& level = levels.back();
    switch (c) {
      case '\n':
        if (levels.size() == 1) {
          level.dots = 0;
          level.in_key = true;
          line_start = true;
        }
        break;
      case '=':
        level.in_key = false;
        break;
      case '+':
        // toml++'s unreleased features take "+" in bare keys; TOML 1.1 does not.
        if (level.in_key) return {};
        break;
      case '.':
        if (level.depth + ++level.dots + 1 > MAX_TOML_DEPTH) return {};
        break;
      case ',':
        level.dots = 0;
        level.in_key = level.table;
        break;
      case '[':
      case '{':
        if (c == '[' && levels.size() == 1 && line_start) {
          const bool array_header = i + 1 < text.size() && text[i + 1] == '[';
          if (array_header) ++i;
          if (!header_starts_well(text, i + 1)) return {};
          levels.push_back({0, 0, true, array_header});
        } else {
          const std::size_t depth = level.depth + level.dots + 1;
          if (depth + 1 > MAX_TOML_DEPTH) return {};
          levels.push_back({depth, 0, false, false, c == '{', c == '{'});
        }
        break;
      case ']':
      case '}':
        // A bracket that closes nothing is toml++'s error to report.
        if (levels.size() > 1) {
          const Level closed = levels.back();
          levels.pop_back();
          if (closed.header) {
            if (closed.array_header && i + 1 < text.size() && text[i + 1] == ']') ++i;
            // The keys below a header start from the header's table.
            levels.back() = {closed.depth + closed.dots + 1 + (closed.array_header ? 1 : 0)};
          }
        }
        break;
      default:
        // A hexadecimal float such as 0x1p3, which toml++'s unreleased features read although
        // TOML 1.1 has none.
        if (!level.in_key && i >= hex_checked_to && starts_hex_number(text, i)) {
          hex_checked_to = value_end(text, i);
          if (text.substr(i, hex_checked_to - i).find_first_of("pP") != NONE) return {};
        }
        break;
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') line_start = false;
    ++i;
  }
  TomlPrescan result{true, std::nullopt};
  if (!replacements.empty()) result.rewritten = with_replacements(text, replacements);
  return result;
}

}  // namespace zembril::profile::detail
