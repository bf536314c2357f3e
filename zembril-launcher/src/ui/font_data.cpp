// Embeds DejaVu Sans, Sans Bold and Sans Mono (ZEMBRIL_FONT_DIR) and Droid Sans Fallback
// (ZEMBRIL_FALLBACK_FONT_DIR), both set by the build, so the launcher needs no font file at run
// time.
#include "ui/font_data.h"

#ifndef ZEMBRIL_FONT_DIR
#error "ZEMBRIL_FONT_DIR must name the directory holding the DejaVu fonts"
#endif
#ifndef ZEMBRIL_FALLBACK_FONT_DIR
#error "ZEMBRIL_FALLBACK_FONT_DIR must name the directory holding Droid Sans Fallback"
#endif

#define ZEMBRIL_EMBED(symbol, dir, file)   \
  asm(".section .rodata\n"                 \
      ".balign 16\n"                       \
      ".globl " #symbol "_begin\n" #symbol \
      "_begin:\n"                          \
      ".incbin \"" dir "/" file            \
      "\"\n"                               \
      ".globl " #symbol "_end\n" #symbol   \
      "_end:\n"                            \
      ".byte 0\n"                          \
      ".previous\n")

ZEMBRIL_EMBED(zembril_dejavu_sans, ZEMBRIL_FONT_DIR, "DejaVuSans.ttf");
ZEMBRIL_EMBED(zembril_dejavu_sans_bold, ZEMBRIL_FONT_DIR, "DejaVuSans-Bold.ttf");
ZEMBRIL_EMBED(zembril_dejavu_sans_mono, ZEMBRIL_FONT_DIR, "DejaVuSansMono.ttf");
ZEMBRIL_EMBED(zembril_droid_sans_fallback, ZEMBRIL_FALLBACK_FONT_DIR, "DroidSansFallback.ttf");

extern "C" {
extern const std::uint8_t zembril_dejavu_sans_begin[], zembril_dejavu_sans_end[];
extern const std::uint8_t zembril_dejavu_sans_bold_begin[], zembril_dejavu_sans_bold_end[];
extern const std::uint8_t zembril_dejavu_sans_mono_begin[], zembril_dejavu_sans_mono_end[];
extern const std::uint8_t zembril_droid_sans_fallback_begin[], zembril_droid_sans_fallback_end[];
}

namespace zembril {

std::span<const std::uint8_t> dejavu_sans_ttf() {
  return {zembril_dejavu_sans_begin, zembril_dejavu_sans_end};
}
std::span<const std::uint8_t> dejavu_sans_bold_ttf() {
  return {zembril_dejavu_sans_bold_begin, zembril_dejavu_sans_bold_end};
}
std::span<const std::uint8_t> dejavu_sans_mono_ttf() {
  return {zembril_dejavu_sans_mono_begin, zembril_dejavu_sans_mono_end};
}
std::span<const std::uint8_t> droid_sans_fallback_ttf() {
  return {zembril_droid_sans_fallback_begin, zembril_droid_sans_fallback_end};
}

}  // namespace zembril
