// Reading screenshots with libpng's simplified interface, and counting pixels in rectangles.
#include "screen_pixels.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace zembril::test {

std::optional<Picture> read_picture(const std::filesystem::path& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Needs the zeroed struct and the version set above; on success it fills in width and height,
  // which size the buffer below.
  if (!png_image_begin_read_from_file(&image, png.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.pixels.resize(std::size_t(image.width) * image.height);
  // Rgb is three single bytes, so the vector serves directly as libpng's buffer; row stride 0
  // means rows packed without padding, as Picture::at expects.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

namespace {

struct PixelSpan {
  int x0, y0, x1, y1;
};

// Rounds outward so partly covered pixels count: x from 10.4 to 12.2 gives columns 10, 11 and 12,
// x1 being exclusive. A rectangle wholly outside the picture collapses to an empty span.
PixelSpan clipped(const ScreenRect& rect, int width, int height) {
  return {std::clamp(int(std::floor(rect.x0)), 0, width),
          std::clamp(int(std::floor(rect.y0)), 0, height),
          std::clamp(int(std::ceil(rect.x1)), 0, width),
          std::clamp(int(std::ceil(rect.y1)), 0, height)};
}

}  // namespace

int count_pixels(const Picture& picture, const ScreenRect& rect,
                 const std::function<bool(Rgb)>& keep) {
  const PixelSpan span = clipped(rect, picture.width, picture.height);
  int count = 0;
  for (int y = span.y0; y < span.y1; ++y)
    for (int x = span.x0; x < span.x1; ++x) count += keep(picture.at(x, y)) ? 1 : 0;
  return count;
}

int count_changed_pixels(const Picture& a, const Picture& b, const ScreenRect& rect,
                         const std::function<bool(Rgb, Rgb)>& keep) {
  // The smaller width and height keep at() within both pixel vectors when the sizes differ.
  const PixelSpan span = clipped(rect, std::min(a.width, b.width), std::min(a.height, b.height));
  int count = 0;
  for (int y = span.y0; y < span.y1; ++y)
    for (int x = span.x0; x < span.x1; ++x)
      if (a.at(x, y) != b.at(x, y) && keep(a.at(x, y), b.at(x, y))) ++count;
  return count;
}

}  // namespace zembril::test
