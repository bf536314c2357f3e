// Skin picture loading on libpng: 8-bit output, a bounded decoder, and the 64 x 64 check.
#include "skin/skin_loader.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

#include "zembril/profile/file_read.h"

namespace zembril {

namespace {

constexpr std::size_t READ_BUFFER_SIZE = 8192;
constexpr const char* TOO_LARGE = "image trop grande";

struct DecoderState {
  std::FILE* file = nullptr;
  std::size_t allocated = 0;  // bytes the decoder holds right now
  char error[256] = {};
};

// Each decoder allocation carries its size in front, so the total can be kept under the limit.
struct alignas(std::max_align_t) AllocHeader {
  std::size_t size;
};

png_voidp limited_malloc(png_structp png, png_alloc_size_t size) {
  auto* state = static_cast<DecoderState*>(png_get_mem_ptr(png));
  if (size > SKIN_DECODER_MEMORY_LIMIT - state->allocated) return nullptr;
  auto* header = static_cast<AllocHeader*>(std::malloc(sizeof(AllocHeader) + size));
  if (header == nullptr) return nullptr;
  header->size = size;
  state->allocated += size;
  return header + 1;
}

void limited_free(png_structp png, png_voidp ptr) {
  if (ptr == nullptr) return;
  auto* state = static_cast<DecoderState*>(png_get_mem_ptr(png));
  auto* header = static_cast<AllocHeader*>(ptr) - 1;
  state->allocated -= header->size;
  std::free(header);
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<DecoderState*>(png_get_error_ptr(png));
  std::size_t length = std::min(std::strlen(message), sizeof(state->error) - 1);
  std::memcpy(state->error, message, length);
  state->error[length] = '\0';
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void read_from_file(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<DecoderState*>(png_get_io_ptr(png));
  if (std::fread(out, 1, length, state->file) == length) return;
  // A read the system refused (a directory, an I/O error) keeps the system's words.
  if (std::ferror(state->file) && errno != 0) png_error(png, std::strerror(errno));
  png_error(png, "Read Error");
}

// setjmp frames hold only plain C data: the decoder's longjmp skips destructors.
bool read_header(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_expand(png);  // palette to RGB, 1/2/4-bit grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);                        // g to (g, g, g)
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the picture has none
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool read_pixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class PngReader {
 public:
  explicit PngReader(DecoderState& state)
      : png_(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning, &state,
                                      limited_malloc, limited_free)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngReader() {
    if (png_ != nullptr)
      png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

std::string size_message(std::uint32_t width, std::uint32_t height) {
  return "Le skin fait " + std::to_string(width) + " \u00d7 " + std::to_string(height) +
         " : il doit faire 64 \u00d7 64 pixels.";
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> load_skin_rgba(
    const std::filesystem::path& path) {
  // Not fopen: a FIFO (the default skin's path is not checked, the player may pick one) must not
  // hold the UI thread.
  auto opened = profile::open_read_stream(path);
  if (!opened) return std::unexpected(opened.error());
  std::unique_ptr<std::FILE, FileCloser> file(*opened);
  std::setvbuf(file.get(), nullptr, _IOFBF, READ_BUFFER_SIZE);

  DecoderState state;
  state.file = file.get();
  PngReader reader(state);
  if (reader.png() == nullptr || reader.info() == nullptr) {
    return std::unexpected(std::string(state.error[0] != '\0' ? state.error : "Out of memory"));
  }
  png_structp png = reader.png();
  png_infop info = reader.info();
  png_set_read_fn(png, &state, read_from_file);
  errno = 0;
  if (!read_header(png, info)) return std::unexpected(std::string(state.error));

  const std::uint32_t width = png_get_image_width(png, info);
  const std::uint32_t height = png_get_image_height(png, info);
  // The header tells the size: a picture of another size (a photo of thousands of pixels) is
  // refused with its size before any pixel is decoded.
  if (width != SKIN_SIZE || height != SKIN_SIZE) {
    return std::unexpected(size_message(width, height));
  }
  const std::uint64_t row_bits =
      std::uint64_t{width} * png_get_channels(png, info) * png_get_bit_depth(png, info);
  const std::uint64_t row_bytes = (row_bits + 7) / 8;
  if (height != 0 && row_bytes > std::uint64_t{std::numeric_limits<std::int64_t>::max()} / height) {
    return std::unexpected(std::string(TOO_LARGE));
  }
  const std::uint64_t total = row_bytes * height;
  // The buffer, too, is held to the decoder's budget.
  if (total > SKIN_DECODER_MEMORY_LIMIT) return std::unexpected(std::string(TOO_LARGE));

  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  try {
    pixels.resize(total);
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(TOO_LARGE));
  }
  for (std::uint32_t row = 0; row < height; ++row) rows[row] = pixels.data() + row * row_bytes;
  if (!read_pixels(png, rows.data())) return std::unexpected(std::string(state.error));

  // The transformations above leave every colour type as 8-bit RGBA; a decoder that left
  // indices would land here.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA)
    return std::unexpected(std::string("palette non convertie"));
  return pixels;
}

}  // namespace zembril
