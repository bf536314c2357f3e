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

// One row per side of each body part, in four bands: the head; body and arms; legs; the tops
// and bottoms of body, arms and legs. Row 8 belongs to no face.
inline constexpr std::array<SkinFace, 36> SKIN_FACES = {
    SkinFace{"head_front", 0, 0, 8, 8},        SkinFace{"head_back", 8, 0, 8, 8},
    SkinFace{"head_right", 16, 0, 8, 8},       SkinFace{"head_left", 24, 0, 8, 8},
    SkinFace{"head_top", 32, 0, 8, 8},         SkinFace{"head_bottom", 40, 0, 8, 8},
    SkinFace{"body_front", 0, 9, 8, 12},       SkinFace{"body_back", 8, 9, 8, 12},
    SkinFace{"body_right", 16, 9, 4, 12},      SkinFace{"body_left", 20, 9, 4, 12},
    SkinFace{"right_arm_front", 24, 9, 4, 12}, SkinFace{"right_arm_back", 28, 9, 4, 12},
    SkinFace{"right_arm_right", 32, 9, 4, 12}, SkinFace{"right_arm_left", 36, 9, 4, 12},
    SkinFace{"left_arm_front", 40, 9, 4, 12},  SkinFace{"left_arm_back", 44, 9, 4, 12},
    SkinFace{"left_arm_right", 48, 9, 4, 12},  SkinFace{"left_arm_left", 52, 9, 4, 12},
    SkinFace{"right_leg_front", 0, 21, 4, 12}, SkinFace{"right_leg_back", 4, 21, 4, 12},
    SkinFace{"right_leg_right", 8, 21, 4, 12}, SkinFace{"right_leg_left", 12, 21, 4, 12},
    SkinFace{"left_leg_front", 16, 21, 4, 12}, SkinFace{"left_leg_back", 20, 21, 4, 12},
    SkinFace{"left_leg_right", 24, 21, 4, 12}, SkinFace{"left_leg_left", 28, 21, 4, 12},
    SkinFace{"body_top", 0, 33, 8, 4},         SkinFace{"body_bottom", 8, 33, 8, 4},
    SkinFace{"right_arm_top", 16, 33, 4, 4},   SkinFace{"right_arm_bottom", 20, 33, 4, 4},
    SkinFace{"left_arm_top", 24, 33, 4, 4},    SkinFace{"left_arm_bottom", 28, 33, 4, 4},
    SkinFace{"right_leg_top", 32, 33, 4, 4},   SkinFace{"right_leg_bottom", 36, 33, 4, 4},
    SkinFace{"left_leg_top", 40, 33, 4, 4},    SkinFace{"left_leg_bottom", 44, 33, 4, 4},
};

// The rectangle of the row named exactly `name`, or nothing.
std::optional<SkinRect> skin_face_rect(std::string_view name);

}  // namespace zembril::profile
