// Writes the PNG fixtures of the skin tests with libpng, into memory or a file.
#include "support/test_png.h"

#include <png.h>

#include <fstream>
#include <stdexcept>

namespace zembril::test {

namespace {

// Encodes pictures with libpng from rows the caller has already packed, collecting the output in a
// vector that can be kept or written to a file. Writer owns the libpng structures and that vector;
// libpng hands each piece of output to append, and its errors arrive as exceptions through fail. A
// whole picture goes through in libpng's order: header, palette and transparency, info, rows, end.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// With a null flush callback libpng would fall back to its own, which treats the output pointer as
// a FILE.
void no_flush(png_structp) {}

// libpng does not expect an error handler to return, so leaving by an exception is what ends the
// encoding.
[[noreturn]] void fail(png_structp, png_const_charp message) {
  throw std::runtime_error(message);
}

// libpng calls back into fail(), which throws through C frames: acceptable in test code,
// where a broken fixture should stop the test loudly.
struct Writer {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> out;

  Writer() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, nullptr);
    if (png == nullptr) throw std::runtime_error("png_create_write_struct");
    info = png_create_info_struct(png);
    // libpng keeps the address of out, so a Writer has to stay where it was made.
    png_set_write_fn(png, &out, append, no_flush);
  }
  ~Writer() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

std::vector<std::uint8_t> png_bytes(const TestPng& spec) {
  Writer writer;
  png_set_IHDR(writer.png, writer.info, spec.width, spec.height, spec.bit_depth, spec.color_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const PaletteEntry& e : spec.palette) palette.push_back(png_color{e.r, e.g, e.b});
  if (!palette.empty())
    png_set_PLTE(writer.png, writer.info, palette.data(), static_cast<int>(palette.size()));
  // One alpha value per palette entry, from the first on; entries beyond the end of the list stay
  // opaque.
  if (!spec.palette_alpha.empty()) {
    png_set_tRNS(writer.png, writer.info, spec.palette_alpha.data(),
                 static_cast<int>(spec.palette_alpha.size()), nullptr);
  }
  if (spec.transparent_gray) {
    png_color_16 colour{};
    colour.gray = *spec.transparent_gray;
    png_set_tRNS(writer.png, writer.info, nullptr, 0, &colour);
  }
  png_write_info(writer.png, writer.info);
  // The row size follows from width, channels and bit depth: 64 RGBA pixels of 8 bits take 256
  // bytes, 10 grey pixels of 1 bit take 2. A mismatch is caught before libpng could read past the
  // end of the rows.
  const std::size_t row_bytes = png_get_rowbytes(writer.png, writer.info);
  if (spec.rows.size() != row_bytes * spec.height) throw std::runtime_error("row data size");
  std::vector<png_bytep> rows;
  for (std::uint32_t y = 0; y < spec.height; ++y)
    rows.push_back(const_cast<png_bytep>(spec.rows.data() + y * row_bytes));
  // Takes full rows even for an interlaced picture; libpng makes the Adam7 passes itself.
  png_write_image(writer.png, rows.data());
  png_write_end(writer.png, nullptr);
  return writer.out;
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened is caught here too, as the stream has then already failed.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void write_png(const std::filesystem::path& path, const TestPng& png) {
  write_file(path, png_bytes(png));
}

TestPng rgba_pattern(std::uint32_t width, std::uint32_t height) {
  TestPng png;
  png.width = width;
  png.height = height;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Pixel (3, 5) becomes 12, 20, 6, 252. The casts wrap at 256, so red repeats every 64
      // columns and green every 64 rows.
      png.rows.insert(png.rows.end(),
                      {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                       static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  return png;
}

std::vector<std::uint8_t> png_header_only(std::uint32_t width, std::uint32_t height,
                                          int color_type) {
  Writer writer;
  png_set_user_limits(writer.png, 0x7fffffff, 0x7fffffff);  // the writer would refuse it too
  png_set_IHDR(writer.png, writer.info, width, height, 8, color_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer.png, writer.info);
  png_byte junk[16] = {};
  // png_write_chunk adds the right length and checksum, so only the content is undecodable. The
  // file ends here, without an end chunk.
  png_write_chunk(writer.png, reinterpret_cast<png_const_bytep>("IDAT"), junk, sizeof junk);
  return writer.out;
}

}  // namespace zembril::test
