// gzip compression with zlib (window bits 15 + 16 selects the gzip wrapper).
#include "support/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace zembril::test {

// Makes gzip data in memory through zlib's deflate. One path compresses a buffer in a single call
// into an output string sized beforehand. The other feeds one block of zeros over and over and
// drains the result through a small buffer, so the input size never has to fit in memory.
std::string gzip_compress(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: deflateInit2 failed");
  // The bound depends on the settings given to deflateInit2, so it must come after it. With that
  // much room a single Z_FINISH call can end the stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
  out.resize(stream.total_out);
  return out;
}

std::string gzip_zeros(std::size_t size) {
  z_stream stream{};
  // Run-length matching alone gives zeros the same size as a full search, in a third of the time.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_RLE) != Z_OK)
    throw std::runtime_error("gzip: deflateInit2 failed");
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  std::size_t left = size;
  int result = Z_OK;
  // For 2.5 MiB the passes feed 1 MiB, 1 MiB and 0.5 MiB, the last with Z_FINISH. A size of 0
  // finishes on the first pass.
  while (result != Z_STREAM_END) {
    const std::size_t n = std::min(left, zeros.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(n);
    left -= n;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer may mean that more output is pending, so deflate runs again until
    // it leaves space.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      result = deflate(&stream, flush);
      if (result == Z_STREAM_ERROR) {
        deflateEnd(&stream);
        throw std::runtime_error("gzip: deflate failed");
      }
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace zembril::test
