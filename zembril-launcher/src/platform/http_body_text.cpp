// UTF-8 checking and repair of response bodies.
#include "platform/http_body_text.h"

#include <cstddef>
#include <cstdint>

#include "zembril/profile/text.h"

namespace zembril {
namespace {

struct ByteRange {
  std::uint8_t low;
  std::uint8_t high;
};

// Length of the valid UTF-8 sequence at the start of bytes, or, when it is invalid, the
// negated length of its maximal invalid subpart (at least 1).
std::ptrdiff_t utf8_sequence_length(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return 1;
  constexpr ByteRange TAIL{0x80, 0xBF};
  ByteRange second = TAIL;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      second = {0xA0, 0xBF};  // no overlong forms
    else if (lead == 0xED)
      second = {0x80, 0x9F};  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      second = {0x90, 0xBF};
    else if (lead == 0xF4)
      second = {0x80, 0x8F};  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const ByteRange range = i == 1 ? second : TAIL;
    if (i >= bytes.size()) return -static_cast<std::ptrdiff_t>(i);
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte < range.low || byte > range.high) return -static_cast<std::ptrdiff_t>(i);
  }
  return static_cast<std::ptrdiff_t>(length);
}

}  // namespace

bool is_text_content_type(std::string_view content_type) {
  return profile::starts_with_ignoring_ascii_case(content_type, "text/");
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::ptrdiff_t n = utf8_sequence_length(bytes);
    if (n > 0) {
      text.append(bytes.substr(0, static_cast<std::size_t>(n)));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else {
      text.push_back('?');
      bytes.remove_prefix(static_cast<std::size_t>(-n));
    }
  }
  return text;
}

std::expected<std::string, std::string> body_to_text(std::string body,
                                                     std::string_view content_type) {
  if (profile::is_valid_utf8(body)) return body;
  if (is_text_content_type(content_type)) return replace_invalid_utf8(body);
  return std::unexpected("the response body is not valid UTF-8");
}

}  // namespace zembril
