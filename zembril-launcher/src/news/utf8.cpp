// UTF-8 well-formedness check after the table of well-formed byte sequences in Unicode 15, 3.9.
#include "news/utf8.h"

namespace zembril {

// Walks the text one sequence at a time: the lead byte selects the length and the range allowed
// for the second byte, and the first malformed sequence ends the check. Empty text is valid.
bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  auto continuation = [&](const unsigned char* at, unsigned char low = 0x80,
                          unsigned char high = 0xBF) {
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // fails without reading past it.
    return at < end && *at >= low && *at <= high;
  };
  while (p < end) {
    const unsigned char b = *p;
    // Stays 0 for bytes that cannot start a sequence, 0x80 to 0xC1 and above 0xF4.
    std::size_t length = 0;
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = continuation(p + 1) ? 2 : 0;
    } else if (b >= 0xE0 && b <= 0xEF) {
      const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
      const unsigned char high = b == 0xED ? 0x9F : 0xBF;  // no surrogates
      length = continuation(p + 1, low, high) && continuation(p + 2) ? 3 : 0;
    } else if (b >= 0xF0 && b <= 0xF4) {
      const unsigned char low = b == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
      length = continuation(p + 1, low, high) && continuation(p + 2) && continuation(p + 3) ? 4 : 0;
    }
    if (length == 0) return false;
    p += length;
  }
  return true;
}

}  // namespace zembril
