// Reads a skin picture (a PNG of 64 x 64 pixels) into straight-alpha RGBA bytes.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zembril {

// The sibling game's default skin, relative to its root.
inline constexpr std::string_view DEFAULT_SKIN_PATH =
    "packs/resources/zembril/textures/skins/zembril/explorer.png";

inline constexpr int SKIN_SIZE = 64;
inline constexpr std::size_t SKIN_RGBA_BYTES = SKIN_SIZE * SKIN_SIZE * 4;

// What the PNG decoder may allocate for itself, and the largest decoded picture we accept.
inline constexpr std::size_t SKIN_DECODER_MEMORY_LIMIT = 64u * 1024u * 1024u;

// 64 x 64 pixels, R G B A each, rows top to bottom (SKIN_RGBA_BYTES bytes), or the message:
// the file system's or the decoder's own text, or a French sentence.
std::expected<std::vector<std::uint8_t>, std::string> load_skin_rgba(
    const std::filesystem::path& path);

}  // namespace zembril
