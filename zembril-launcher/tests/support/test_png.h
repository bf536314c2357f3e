// PNG files for tests, written with libpng from packed rows the test spells out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace zembril::test {

struct PaletteEntry {
  std::uint8_t r, g, b;
};

struct TestPng {
  std::uint32_t width = 64;
  std::uint32_t height = 64;
  int color_type = 6;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<PaletteEntry> palette;
  std::vector<std::uint8_t> palette_alpha;        // tRNS of a palette picture
  std::optional<std::uint16_t> transparent_gray;  // tRNS of a grey picture
  // Packed rows, top to bottom, as the PNG stores them (16-bit samples big-endian).
  std::vector<std::uint8_t> rows;
};

// The bytes of a whole PNG file.
std::vector<std::uint8_t> png_bytes(const TestPng& png);
void write_png(const std::filesystem::path& path, const TestPng& png);
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A valid RGBA picture of that size whose pixel (x, y) is (x * 4, y * 4, x ^ y, 255 - x).
TestPng rgba_pattern(std::uint32_t width, std::uint32_t height);

// A file holding only the signature, a header announcing width x height 8-bit pixels of that
// colour type and one small image-data chunk that cannot be decoded: the size is read before
// any pixel.
std::vector<std::uint8_t> png_header_only(std::uint32_t width, std::uint32_t height,
                                          int color_type = 6);

}  // namespace zembril::test
