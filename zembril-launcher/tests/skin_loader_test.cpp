// The skin loader over generated PNG fixtures: every colour layout libpng expands to RGBA, the
// size check, broken and missing files, and a header announcing a huge picture.
#include "skin/skin_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "support/temp_dir.h"
#include "support/test_png.h"

namespace zembril {
namespace {

using test::TestPng;
using Rgba = std::array<std::uint8_t, 4>;
using u8 = std::uint8_t;

// The expected 64 x 64 output, pixel by pixel.
std::vector<u8> skin_of(const std::function<Rgba(std::uint32_t, std::uint32_t)>& pixel) {
  std::vector<u8> out;
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) {
      Rgba p = pixel(x, y);
      out.insert(out.end(), p.begin(), p.end());
    }
  return out;
}

// Packed rows of a picture whose samples are given per pixel (bit depth 8 or 16; 16-bit samples
// get the low byte 0x7F so that keeping only the high byte is visible).
TestPng picture(int color_type, int bit_depth, std::uint32_t size,
                const std::function<std::vector<u8>(std::uint32_t, std::uint32_t)>& samples) {
  TestPng png;
  png.width = png.height = size;
  png.color_type = color_type;
  png.bit_depth = bit_depth;
  for (std::uint32_t y = 0; y < size; ++y)
    for (std::uint32_t x = 0; x < size; ++x)
      for (u8 s : samples(x, y)) {
        png.rows.push_back(s);
        if (bit_depth == 16) png.rows.push_back(0x7F);
      }
  return png;
}

// Packs sub-byte samples (1, 2 or 4 bits), leftmost pixel in the high bits.
TestPng packed(int color_type, int bit_depth,
               const std::function<u8(std::uint32_t, std::uint32_t)>& sample) {
  TestPng png;
  png.color_type = color_type;
  png.bit_depth = bit_depth;
  const int per_byte = 8 / bit_depth;
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 64; x += per_byte) {
      u8 byte = 0;
      for (int i = 0; i < per_byte; ++i)
        byte = static_cast<u8>(byte << bit_depth | sample(x + i, y));
      png.rows.push_back(byte);
    }
  return png;
}

u8 b(std::uint32_t v) {
  return static_cast<u8>(v);
}

// A 64 x 64 8-bit picture whose pixels take the given samples in turn, row after row.
TestPng cycling(int color_type, const std::vector<std::vector<u8>>& samples) {
  return picture(color_type, 8, 64,
                 [&](auto x, auto y) { return samples[(y * 64 + x) % samples.size()]; });
}
std::vector<u8> cycling_skin(const std::vector<Rgba>& pixels) {
  return skin_of([&](auto x, auto y) { return pixels[(y * 64 + x) % pixels.size()]; });
}

struct DecodeCase {
  const char* name;
  TestPng png;
  std::vector<u8> expected;
};

std::vector<DecodeCase> decode_cases() {
  const std::vector<test::PaletteEntry> palette = {
      {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
  TestPng plain_palette =
      picture(3, 8, 64, [](auto x, auto y) { return std::vector<u8>{b((x + y) % 4)}; });
  plain_palette.palette = palette;
  TestPng alpha_palette = packed(3, 2, [](auto x, auto y) { return b((x + 2 * y) % 4); });
  alpha_palette.palette = palette;
  alpha_palette.palette_alpha = {0, 128, 255};  // the fourth entry stays opaque
  TestPng grey_trns = packed(0, 4, [](auto x, auto) { return b(x % 16); });
  grey_trns.transparent_gray = 5;
  TestPng interlaced = test::rgba_pattern(64, 64);
  interlaced.interlaced = true;
  auto pattern = [](auto x, auto y) { return Rgba{b(x * 4), b(y * 4), b(x ^ y), b(255 - x)}; };

  return {
      {"rgba 8-bit", test::rgba_pattern(64, 64), skin_of(pattern)},
      {"interlaced rgba", interlaced, skin_of(pattern)},
      {"rgb",
       picture(2, 8, 64,
               [](auto x, auto y) {
                 return std::vector<u8>{b(x), b(y), b(x + y)};
               }),
       skin_of([](auto x, auto y) {
         return Rgba{b(x), b(y), b(x + y), 255};
       })},
      {"grey", picture(0, 8, 64, [](auto x, auto y) { return std::vector<u8>{b(x * 3 + y)}; }),
       skin_of([](auto x, auto y) {
         return Rgba{b(x * 3 + y), b(x * 3 + y), b(x * 3 + y), 255};
       })},
      {"grey 1-bit", packed(0, 1, [](auto x, auto y) { return b((x + y) % 2); }),
       skin_of([](auto x, auto y) {
         u8 g = (x + y) % 2 ? 255 : 0;
         return Rgba{g, g, g, 255};
       })},
      {"grey and alpha",
       picture(4, 8, 64,
               [](auto x, auto y) {
                 return std::vector<u8>{b(x), b(y * 2)};
               }),
       skin_of([](auto x, auto y) {
         return Rgba{b(x), b(x), b(x), b(y * 2)};
       })},
      {"grey 4-bit with a transparent level", grey_trns, skin_of([](auto x, auto) {
         u8 v = b(x % 16);
         return Rgba{b(v * 17), b(v * 17), b(v * 17), v == 5 ? u8{0} : u8{255}};
       })},
      {"palette", plain_palette, skin_of([&](auto x, auto y) {
         auto e = palette[(x + y) % 4];
         return Rgba{e.r, e.g, e.b, 255};
       })},
      {"palette 2-bit with transparency", alpha_palette, skin_of([&](auto x, auto y) {
         std::uint32_t i = (x + 2 * y) % 4;
         return Rgba{palette[i].r, palette[i].g, palette[i].b,
                     i < 3 ? b(std::array{0, 128, 255}[i]) : u8{255}};
       })},
      // The extremes of each expansion: black, white and zero alpha kept as they are.
      {"grey extremes", cycling(0, {{0}, {7}, {255}}),
       cycling_skin({{0, 0, 0, 255}, {7, 7, 7, 255}, {255, 255, 255, 255}})},
      {"grey and alpha extremes", cycling(4, {{9, 0}, {200, 17}}),
       cycling_skin({{9, 9, 9, 0}, {200, 200, 200, 17}})},
      {"rgb extremes", cycling(2, {{1, 2, 3}, {4, 5, 6}, {255, 0, 255}}),
       cycling_skin({{1, 2, 3, 255}, {4, 5, 6, 255}, {255, 0, 255, 255}})},
      {"rgba 16-bit",
       picture(6, 16, 64,
               [](auto x, auto y) {
                 return std::vector<u8>{b(x), b(y), b(200), b(x + y)};
               }),
       skin_of([](auto x, auto y) {
         return Rgba{b(x), b(y), 200, b(x + y)};
       })},
  };
}

TEST(SkinLoader, DecodesEveryColourLayoutTo64x64Rgba) {
  test::TempDir dir;
  for (const DecodeCase& c : decode_cases()) {
    SCOPED_TRACE(c.name);
    const auto path = dir.path() / "skin.png";
    test::write_png(path, c.png);
    auto result = load_skin_rgba(path);
    ASSERT_TRUE(result.has_value()) << result.error();
    ASSERT_EQ(result->size(), SKIN_RGBA_BYTES);
    EXPECT_EQ(*result, c.expected);
  }
}

TEST(SkinLoader, RefusesOtherSizesWidthFirst) {
  struct Case {
    std::uint32_t width, height;
    const char* message;
  };
  const Case cases[] = {
      {32, 32, "Le skin fait 32 \u00d7 32 : il doit faire 64 \u00d7 64 pixels."},
      {64, 32, "Le skin fait 64 \u00d7 32 : il doit faire 64 \u00d7 64 pixels."},
      {32, 64, "Le skin fait 32 \u00d7 64 : il doit faire 64 \u00d7 64 pixels."},
      {128, 128, "Le skin fait 128 \u00d7 128 : il doit faire 64 \u00d7 64 pixels."},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto path = dir.path() / "other.png";
    test::write_png(path, test::rgba_pattern(c.width, c.height));
    auto result = load_skin_rgba(path);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.message);
  }
}

TEST(SkinLoader, ReportsBrokenAndMissingFilesWithTheirOwnText) {
  test::TempDir dir;
  const auto valid = test::png_bytes(test::rgba_pattern(64, 64));
  test::write_file(dir.path() / "truncated.png", {valid.begin(), valid.begin() + valid.size() / 2});
  test::write_file(dir.path() / "header-only.png", {valid.begin(), valid.begin() + 33});
  test::write_file(dir.path() / "text.png", {'h', 'e', 'l', 'l', 'o', '\n', 0, 0, 0, 0, 0, 0});
  test::write_file(dir.path() / "empty.png", {});
  std::filesystem::create_directory(dir.path() / "folder.png");

  struct Case {
    const char* file;
    std::string message;  // empty: any non-empty text
  };
  const Case cases[] = {
      {"truncated.png", ""},
      {"header-only.png", ""},
      {"text.png", ""},
      {"empty.png", ""},
      {"missing.png", "No such file or directory"},
      {"folder.png", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto result = load_skin_rgba(dir.path() / c.file);
    ASSERT_FALSE(result.has_value());
    EXPECT_FALSE(result.error().empty());
    EXPECT_EQ(result.error().find("Le skin fait"), std::string::npos);
    if (!c.message.empty()) {
      EXPECT_EQ(result.error(), c.message);
    }
  }
}

TEST(SkinLoader, AFifoFailsAtOnce) {
  // The default skin's path is opened unchecked, and the player may pick a FIFO: its writer
  // sending nothing must not hold the UI thread.
  test::TempDir dir;
  const auto fifo = dir.path() / "explorer.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int silent_writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(silent_writer, 0);
  std::expected<std::vector<std::uint8_t>, std::string> result;
  auto loading = std::async(std::launch::async, [&] { result = load_skin_rgba(fifo); });
  const bool at_once = loading.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
  ::close(silent_writer);  // ends a read that waits
  loading.get();
  EXPECT_TRUE(at_once);
  ASSERT_FALSE(result.has_value());
  EXPECT_FALSE(result.error().empty());
}

TEST(SkinLoader, AnotherSizeInTheHeaderIsRefusedWithTheSizeBeforeDecoding) {
  // Headers followed by image data that cannot be decoded: only the header is read. Photos of
  // thousands of pixels, over and under the decoder's budget once decoded, and a header of
  // gigabytes.
  struct Case {
    std::uint32_t width, height;
    int color_type;
    const char* message;
  };
  const Case cases[] = {
      {4200, 4200, 6, "Le skin fait 4200 \u00d7 4200 : il doit faire 64 \u00d7 64 pixels."},
      {5000, 5000, 2, "Le skin fait 5000 \u00d7 5000 : il doit faire 64 \u00d7 64 pixels."},
      {4200, 4200, 2, "Le skin fait 4200 \u00d7 4200 : il doit faire 64 \u00d7 64 pixels."},
      {64, 5000, 0, "Le skin fait 64 \u00d7 5000 : il doit faire 64 \u00d7 64 pixels."},
      {100000, 100000, 6, "Le skin fait 100000 \u00d7 100000 : il doit faire 64 \u00d7 64 pixels."},
  };
  test::TempDir dir;
  const auto path = dir.path() / "photo.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::write_file(path, test::png_header_only(c.width, c.height, c.color_type));
    auto result = load_skin_rgba(path);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.message);
  }

  // A 64 x 64 header with the same undecodable data reaches the decoder, which says so.
  test::write_file(path, test::png_header_only(64, 64));
  auto result = load_skin_rgba(path);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().find("Le skin fait"), std::string::npos);
  EXPECT_FALSE(result.error().empty());
}

TEST(SkinLoader, AHeaderTheDecoderRefusesKeepsTheDecodersText) {
  // Beyond the decoder's own header limit, its refusal passes through unchanged.
  test::TempDir dir;
  const auto path = dir.path() / "huge.png";
  test::write_file(path, test::png_header_only(2000000, 2000000));
  auto result = load_skin_rgba(path);
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error(), "image trop grande");
  EXPECT_EQ(result.error().find("Le skin fait"), std::string::npos);
  EXPECT_FALSE(result.error().empty());
}

}  // namespace
}  // namespace zembril
