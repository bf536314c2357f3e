// The DejaVu faces and Droid Sans Fallback, embedded by the build (each one a generated source
// holding the file's bytes), so the launcher needs no font file at run time.
#include "ui/font_data.h"

#include <cstddef>

namespace zembril {
namespace embedded {

extern const unsigned char dejavu_sans[], dejavu_sans_bold[], dejavu_sans_mono[],
    droid_sans_fallback[];
extern const std::size_t dejavu_sans_size, dejavu_sans_bold_size, dejavu_sans_mono_size,
    droid_sans_fallback_size;

}  // namespace embedded

std::span<const std::uint8_t> dejavu_sans_ttf() {
  return {embedded::dejavu_sans, embedded::dejavu_sans_size};
}
std::span<const std::uint8_t> dejavu_sans_bold_ttf() {
  return {embedded::dejavu_sans_bold, embedded::dejavu_sans_bold_size};
}
std::span<const std::uint8_t> dejavu_sans_mono_ttf() {
  return {embedded::dejavu_sans_mono, embedded::dejavu_sans_mono_size};
}
std::span<const std::uint8_t> droid_sans_fallback_ttf() {
  return {embedded::droid_sans_fallback, embedded::droid_sans_fallback_size};
}

}  // namespace zembril
