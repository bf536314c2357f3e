// Loads the embedded DejaVu faces at every size the screens use into the ImGui font atlas.
#include "ui/fonts.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <span>

#include "ui/font_data.h"

namespace zembril {
namespace {

// Latin with its French letters (œ, accents), the punctuation of the texts (’ “ ” … — •),
// × (in Latin-1) and the replacement character.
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

}  // namespace

void add_launcher_fonts(ImFontAtlas& atlas) {
  std::size_t slot = 0;
  for (const FaceSizes& face : FACES) {
    const std::span<const std::uint8_t> data = face_data(face.face);
    for (float size : face.sizes) {
      ImFontConfig config;
      // The bytes live in the binary: the atlas must not free them.
      config.FontDataOwnedByAtlas = false;
      config.OversampleH = 2;
      ImFont* font =
          atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(data.data()),
                                     static_cast<int>(data.size()), size, &config, GLYPH_RANGES);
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
