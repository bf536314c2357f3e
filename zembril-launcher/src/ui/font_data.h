// The font files, embedded into the binary at build time.
#pragma once

#include <cstdint>
#include <span>

namespace zembril {

std::span<const std::uint8_t> dejavu_sans_ttf();
std::span<const std::uint8_t> dejavu_sans_bold_ttf();
std::span<const std::uint8_t> dejavu_sans_mono_ttf();
// The characters DejaVu lacks: CJK ideographs, kana, Hangul.
std::span<const std::uint8_t> droid_sans_fallback_ttf();

}  // namespace zembril
