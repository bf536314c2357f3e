// Decoding a gzip-encoded response body as it is read, so that only what the reader asks
// for is ever decoded: the output goes straight into the reader's buffer. A body may be
// gzip-encoded more than once ("Content-Encoding: gzip, gzip"); each layer keeps one small
// buffer for the next.
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembril {

class GzipDecoder {
 public:
  // The most layers of gzip one body may carry.
  static constexpr std::size_t MAX_LAYERS = 5;

  explicit GzipDecoder(std::size_t layers = 1);
  ~GzipDecoder();
  GzipDecoder(const GzipDecoder&) = delete;
  GzipDecoder& operator=(const GzipDecoder&) = delete;

  struct Step {
    std::size_t consumed = 0;  // bytes of input used
    std::size_t produced = 0;  // decoded bytes written to the output
  };

  // Decodes from the start of input into output as far as both allow. Each layer may hold
  // several gzip members one after the other. Fails with zlib's text on a stream that is not
  // gzip.
  std::expected<Step, std::string> decode(std::string_view input, std::span<char> output);

  // True when decoding may give more output without more input.
  bool holds_output() const;

  // True when the body so far ends where a member ends (or holds nothing at all): a body
  // that ends anywhere else was cut short.
  bool complete() const;

 private:
  struct Layer;
  std::expected<std::size_t, std::string> pull(std::size_t layer, std::string_view input,
                                               std::size_t& consumed, std::span<char> target);
  std::vector<std::unique_ptr<Layer>> layers_;
};

}  // namespace zembril
