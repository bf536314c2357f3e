// gzip decoding with zlib (window bits 15 + 16: the gzip wrapper only). Layer 0 reads the
// body as it came; each further layer reads what the one before made.
#include "platform/gzip_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace zembril {

struct GzipDecoder::Layer {
  // What a layer holds for the next one between two calls.
  static constexpr std::size_t BUFFER_SIZE = 16384;

  z_stream z{};
  bool in_member = false;    // inside a member: its end has not been seen yet
  bool output_full = false;  // the last call ran out of room, so zlib may hold more
  std::vector<char> buffer;  // output for the next layer (unused by the last layer)
  std::size_t pos = 0, end = 0;

  Layer() {
    if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::bad_alloc();
  }
  ~Layer() { inflateEnd(&z); }
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  bool holds_bytes() const { return pos < end; }

  // Inflates from source into target as far as both allow.
  std::expected<Step, std::string> inflate_into(std::string_view source, std::span<char> target) {
    Step step;
    while (step.produced < target.size()) {
      const bool input_left = step.consumed < source.size();
      if (!input_left && !output_full) break;
      if (!in_member) {
        if (!input_left) break;
        // A new member begins; the one before, if any, ended exactly here.
        if (inflateReset(&z) != Z_OK) return std::unexpected("cannot restart the gzip decoder");
        in_member = true;
      }
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data() + step.consumed));
      z.avail_in =
          static_cast<uInt>(std::min<std::size_t>(source.size() - step.consumed, UINT_MAX));
      z.next_out = reinterpret_cast<Bytef*>(target.data() + step.produced);
      z.avail_out =
          static_cast<uInt>(std::min<std::size_t>(target.size() - step.produced, UINT_MAX));
      const uInt avail_in = z.avail_in;
      const uInt avail_out = z.avail_out;
      const int result = inflate(&z, Z_NO_FLUSH);
      step.consumed += avail_in - z.avail_in;
      step.produced += avail_out - z.avail_out;
      output_full = z.avail_out == 0;
      if (result == Z_STREAM_END) {
        in_member = false;
        output_full = false;
      } else if (result == Z_BUF_ERROR) {
        break;  // nothing more without more input
      } else if (result != Z_OK) {
        return std::unexpected(std::string("corrupt gzip stream: ") +
                               (z.msg != nullptr ? z.msg : "inflate failed"));
      } else if (avail_in == z.avail_in && avail_out == z.avail_out) {
        break;
      }
    }
    return step;
  }
};

GzipDecoder::GzipDecoder(std::size_t layers) {
  const std::size_t count = std::clamp<std::size_t>(layers, 1, MAX_LAYERS);
  for (std::size_t i = 0; i < count; ++i) {
    layers_.push_back(std::make_unique<Layer>());
    if (i + 1 < count) layers_.back()->buffer.resize(Layer::BUFFER_SIZE);
  }
}

GzipDecoder::~GzipDecoder() = default;

std::expected<std::size_t, std::string> GzipDecoder::pull(std::size_t layer, std::string_view input,
                                                          std::size_t& consumed,
                                                          std::span<char> target) {
  std::size_t produced = 0;
  while (produced < target.size()) {
    std::string_view source = input.substr(consumed);
    if (layer > 0) {
      Layer& below = *layers_[layer - 1];
      if (!below.holds_bytes()) {
        auto made = pull(layer - 1, input, consumed, below.buffer);
        if (!made) return made;
        below.pos = 0;
        below.end = *made;
      }
      source = std::string_view(below.buffer.data() + below.pos, below.end - below.pos);
    }
    auto step = layers_[layer]->inflate_into(source, target.subspan(produced));
    if (!step) return std::unexpected(step.error());
    (layer > 0 ? layers_[layer - 1]->pos : consumed) += step->consumed;
    produced += step->produced;
    if (step->consumed == 0 && step->produced == 0) break;  // waits for more input
  }
  return produced;
}

std::expected<GzipDecoder::Step, std::string> GzipDecoder::decode(std::string_view input,
                                                                  std::span<char> output) {
  Step step;
  auto produced = pull(layers_.size() - 1, input, step.consumed, output);
  if (!produced) return std::unexpected(produced.error());
  step.produced = *produced;
  return step;
}

bool GzipDecoder::holds_output() const {
  return std::ranges::any_of(
      layers_, [](const auto& layer) { return layer->output_full || layer->holds_bytes(); });
}

bool GzipDecoder::complete() const {
  return std::ranges::none_of(
      layers_, [](const auto& layer) { return layer->in_member || layer->holds_bytes(); });
}

}  // namespace zembril
