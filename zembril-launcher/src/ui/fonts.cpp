// Loads the embedded DejaVu faces at every size the screens use into the ImGui font atlas, and
// grows the atlas by the characters that the texts shown bring in.
#include "ui/fonts.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <span>

#include "ui/font_data.h"
#include "ui/glyph_coverage.h"

namespace zembril {
namespace {

// The first atlas: Latin with its French letters (œ, accents), the punctuation of the texts
// (’ “ ” … — •), × (in Latin-1) and the replacement character. Whatever else a text shows is
// added when it first shows.
constexpr ImWchar GLYPH_RANGES[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000,
                                    0x206F, 0xFFFD, 0xFFFD, 0};

struct FaceSizes {
  FontFace face;
  std::span<const float> sizes;
};

// Regular first: its first size (the body text) becomes the atlas's default font.
constexpr std::array REGULAR_SIZES{14.0f, 11.0f, 13.0f, 13.5f, 15.0f, 17.0f, 18.0f, 40.0f};
constexpr std::array BOLD_SIZES{14.0f, 17.0f, 30.0f};
constexpr std::array MONO_SIZES{14.0f, 13.0f};

constexpr std::array<FaceSizes, 3> FACES{{{FontFace::Regular, REGULAR_SIZES},
                                          {FontFace::Bold, BOLD_SIZES},
                                          {FontFace::Mono, MONO_SIZES}}};

struct LoadedFont {
  ImFontAtlas* atlas = nullptr;
  FontFace face = FontFace::Regular;
  float size = 0;
  ImFont* font = nullptr;
};

constexpr std::size_t FONT_COUNT = REGULAR_SIZES.size() + BOLD_SIZES.size() + MONO_SIZES.size();
std::array<LoadedFont, FONT_COUNT> loaded{};

// What the atlas of `loaded` is asked to hold, the ranges its sources read once it grew, and
// whether the fallback face is merged into its fonts yet.
struct Growth {
  GlyphCoverage coverage{GLYPH_RANGES};
  ImVector<ImWchar> ranges;
  bool fallback_merged = false;
};
Growth growth;
std::uint64_t generation = 0;

std::span<const std::uint8_t> face_data(FontFace face) {
  switch (face) {
    case FontFace::Bold:
      return dejavu_sans_bold_ttf();
    case FontFace::Mono:
      return dejavu_sans_mono_ttf();
    case FontFace::Regular:
      break;
  }
  return dejavu_sans_ttf();
}

// The atlas copies font data it does not own. The faces live in the binary for the whole run:
// the atlas is told it owns them while it takes them (no copy of megabytes per size), then that
// it does not (it never frees them).
ImFont* add_font_in_place(ImFontAtlas& atlas, ImFontConfig config,
                          std::span<const std::uint8_t> data) {
  config.FontData = const_cast<std::uint8_t*>(data.data());
  config.FontDataSize = static_cast<int>(data.size());
  config.FontDataOwnedByAtlas = true;
  ImFont* font = atlas.AddFont(&config);
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
  return font;
}

ImFontConfig face_config(float size, const ImWchar* ranges) {
  ImFontConfig config;
  config.SizePixels = size;
  config.OversampleH = 2;
  config.GlyphRanges = ranges;
  return config;
}

// Droid Sans Fallback behind every font, for what DejaVu lacks (DejaVu wins where both have a
// character, as its sources come first).
void merge_fallback_face(ImFontAtlas& atlas) {
  for (const LoadedFont& font : loaded) {
    ImFontConfig config = face_config(font.size, GLYPH_RANGES);
    config.MergeMode = true;
    config.DstFont = font.font;
    add_font_in_place(atlas, config, droid_sans_fallback_ttf());
  }
}

}  // namespace

void add_launcher_fonts(ImFontAtlas& atlas) {
  // A new atlas holds the first ranges only. (ImVector's copy would memcpy from null when empty.)
  growth.coverage = GlyphCoverage(GLYPH_RANGES);
  growth.ranges.clear();
  growth.fallback_merged = false;
  ++generation;
  std::size_t slot = 0;
  for (const FaceSizes& face : FACES) {
    const std::span<const std::uint8_t> data = face_data(face.face);
    for (float size : face.sizes) {
      ImFont* font = add_font_in_place(atlas, face_config(size, GLYPH_RANGES), data);
      loaded[slot++] = {&atlas, face.face, size, font};
    }
  }
}

void load_launcher_fonts() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // A fresh atlas holds no fonts; the shell's holds ours already.
  const bool present = loaded.front().atlas == atlas && atlas->Fonts.contains(loaded.front().font);
  if (!present) add_launcher_fonts(*atlas);
}

void note_shown_text(std::string_view utf8) {
  growth.coverage.note(utf8);
}

bool refresh_launcher_fonts(ImFontAtlas& atlas) {
  if (!growth.coverage.grew() || loaded.front().atlas != &atlas) return false;
  if (!growth.fallback_merged) {
    merge_fallback_face(atlas);
    growth.fallback_merged = true;
  }
  // Every source reads the new ranges; the old ones go once none points at them.
  ImVector<ImWchar> ranges;
  growth.coverage.ranges_into(ranges);
  growth.ranges.swap(ranges);
  for (ImFontConfig& source : atlas.ConfigData) source.GlyphRanges = growth.ranges.Data;
  atlas.ClearTexData();
  atlas.Build();
  ++generation;
  return true;
}

std::uint64_t launcher_fonts_generation() {
  return generation;
}

ImFont* launcher_font(FontFace face, float size) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  ImFont* best = nullptr;
  float best_distance = 0;
  for (const LoadedFont& font : loaded) {
    if (font.atlas != atlas || font.face != face || font.font == nullptr) continue;
    const float distance = std::fabs(font.size - size);
    if (best == nullptr || distance < best_distance) {
      best = font.font;
      best_distance = distance;
    }
  }
  // Fonts not loaded into this context's atlas: the toolkit's current font keeps text visible.
  return best != nullptr ? best : ImGui::GetFont();
}

}  // namespace zembril
