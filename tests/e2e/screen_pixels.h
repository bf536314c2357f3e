// Screenshots read back as pixels, for checks on what the real window shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/layout.h"

namespace zembril::test {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // rows top to bottom

  Rgb at(int x, int y) const {
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
};

// The PNG file as 8-bit RGB; nothing when it cannot be read.
std::optional<Picture> read_picture(const std::filesystem::path& png);

// Pixels inside rect (clipped to the picture) for which keep(pixel) holds.
int count_pixels(const Picture& picture, const ScreenRect& rect,
                 const std::function<bool(Rgb)>& keep);

// Pixels inside rect (clipped to both pictures) that differ between them and for which
// keep(a, b) holds.
int count_changed_pixels(
    const Picture& a, const Picture& b, const ScreenRect& rect,
    const std::function<bool(Rgb, Rgb)>& keep = [](Rgb, Rgb) { return true; });

}  // namespace zembril::test
