// Turning a downloaded body into text: strict UTF-8, or "?" for each invalid sequence when the
// server declared a text/ content type.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace zembril {

// True when content_type names a text/ media type (case does not matter).
bool is_text_content_type(std::string_view content_type);

// Each maximal invalid UTF-8 subsequence replaced by one "?"; valid text comes back unchanged.
std::string replace_invalid_utf8(std::string_view bytes);

// The body as text: checked as UTF-8, or repaired for a text/ content type.
std::expected<std::string, std::string> body_to_text(std::string body,
                                                     std::string_view content_type);

}  // namespace zembril
