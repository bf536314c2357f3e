// Trimming of the name field (Unicode White_Space at both ends) before the name rule.
#include "ui/player_name.h"

#include <array>
#include <cstdint>

#include "zembril/profile/profile.h"

namespace zembril {
namespace {

// The UTF-8 encodings of White_Space characters beyond ASCII.
constexpr std::array<std::string_view, 19> WIDE_SPACES{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool ascii_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the white space character at the front (0 when none).
std::size_t space_at_front(std::string_view s) {
  if (s.empty()) return 0;
  if (ascii_space(s.front())) return 1;
  for (std::string_view space : WIDE_SPACES) {
    if (s.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t space_at_back(std::string_view s) {
  if (s.empty()) return 0;
  if (ascii_space(s.back())) return 1;
  for (std::string_view space : WIDE_SPACES) {
    if (s.ends_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view s) {
  while (std::size_t n = space_at_front(s)) s.remove_prefix(n);
  while (std::size_t n = space_at_back(s)) s.remove_suffix(n);
  return s;
}

bool player_name_valid(std::string_view name_input) {
  return profile::is_valid_player_name(trim_white_space(name_input));
}

}  // namespace zembril
