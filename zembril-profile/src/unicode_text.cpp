// UTF-8 decoding and Unicode character classes, on top of ICU's UTF-8 macros and character
// properties.
#include "unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace zembril::profile::detail {

bool next_code_point(std::string_view text, std::size_t& pos, char32_t& code_point) {
  if (pos >= text.size()) return false;
  // ICU counts in int32_t: decode from a window of at most one sequence's length.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + pos);
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - pos, 4));
  std::int32_t read = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, read, length, c);  // c < 0: overlong, surrogate, past U+10FFFF or cut short
  if (c < 0) return false;
  code_point = static_cast<char32_t>(c);
  pos += static_cast<std::size_t>(read);
  return true;
}

bool is_letter_or_digit(char32_t code_point) {
  const auto c = static_cast<UChar32>(code_point);
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace zembril::profile::detail
