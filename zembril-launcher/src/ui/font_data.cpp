// Embeds DejaVu Sans, Sans Bold and Sans Mono (ZEMBRIL_FONT_DIR, set by the build) so the
// launcher needs no font file at run time.
#include "ui/font_data.h"

#ifndef ZEMBRIL_FONT_DIR
#error "ZEMBRIL_FONT_DIR must name the directory holding the DejaVu fonts"
#endif

#define ZEMBRIL_EMBED(symbol, file)          \
  asm(".section .rodata\n"                   \
      ".balign 16\n"                         \
      ".globl " #symbol "_begin\n" #symbol   \
      "_begin:\n"                            \
      ".incbin \"" ZEMBRIL_FONT_DIR "/" file \
      "\"\n"                                 \
      ".globl " #symbol "_end\n" #symbol     \
      "_end:\n"                              \
      ".byte 0\n"                            \
      ".previous\n")

ZEMBRIL_EMBED(zembril_dejavu_sans, "DejaVuSans.ttf");
ZEMBRIL_EMBED(zembril_dejavu_sans_bold, "DejaVuSans-Bold.ttf");
ZEMBRIL_EMBED(zembril_dejavu_sans_mono, "DejaVuSansMono.ttf");

extern "C" {
extern const std::uint8_t zembril_dejavu_sans_begin[], zembril_dejavu_sans_end[];
extern const std::uint8_t zembril_dejavu_sans_bold_begin[], zembril_dejavu_sans_bold_end[];
extern const std::uint8_t zembril_dejavu_sans_mono_begin[], zembril_dejavu_sans_mono_end[];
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

}  // namespace zembril
