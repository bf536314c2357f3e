// Where each face of the player figure lies on the 64 x 64 skin picture.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zembril::profile {

struct SkinFace {
  std::string_view name;  // part "_" side, such as head_front
  std::uint32_t x, y, w, h;
};

struct SkinRect {
  std::uint32_t x, y, w, h;
  bool operator==(const SkinRect&) const = default;
};

extern const std::array<SkinFace, 36> SKIN_FACES;

std::optional<SkinRect> skin_face_rect(std::string_view name);

}  // namespace zembril::profile
