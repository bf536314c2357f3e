// The turning skin figure: six boxes textured from the skin, turned, culled and sorted back to
// front into one mesh. The geometry is plain math; paint_skin_model hands it to ImGui.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zembril/profile/skin_faces.h"

struct ImDrawList;

namespace zembril {

// A box of the figure in model pixels: x towards the figure's left hand, y up, z to its front.
struct ModelPart {
  std::string_view name;  // a part of SKIN_FACES
  float x0, y0, z0, x1, y1, z1;
};

inline constexpr std::array<ModelPart, 6> MODEL_PARTS = {{
    {"head", -4, 24, -4, 4, 32, 4},
    {"body", -4, 12, -2, 4, 24, 2},
    {"right_arm", -8, 12, -2, -4, 24, 2},
    {"left_arm", 4, 12, -2, 8, 24, 2},
    {"right_leg", -4, 0, -2, 0, 12, 2},
    {"left_leg", 0, 0, -2, 4, 12, 2},
}};

// The faces of a box in drawing-table order.
inline constexpr std::array<std::string_view, 6> BOX_FACES = {"front", "back", "right",
                                                              "left",  "top",  "bottom"};

// Fixed pitch of 0.25 rad: the figure is seen from slightly below.
inline constexpr float PITCH_SIN = 0.24740396f;
inline constexpr float PITCH_COS = 0.9689124f;

// With culling at most three faces of each box remain.
inline constexpr std::size_t MAX_PREVIEW_FACES = 18;

struct Vec2 {
  float x, y;
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x, y, z;
};

// A face that survived culling: rotated corners, the depth it is sorted by, texture coordinates.
struct PreviewFace {
  std::array<Vec3, 4> corners;
  float depth;
  std::array<Vec2, 4> uv;
};

// Up to MAX_PREVIEW_FACES faces without touching the heap.
struct PreviewFaces {
  std::array<PreviewFace, MAX_PREVIEW_FACES> faces;
  std::size_t count = 0;
};

struct FigureVertex {
  Vec2 pos;  // screen point
  Vec2 uv;
  std::uint32_t colour;  // always opaque white, 0xFFFFFFFF
};

struct FigureMesh {
  std::vector<FigureVertex> vertices;
  std::vector<std::uint32_t> indices;  // two triangles per face
};

using SkinFaceLookup = std::optional<profile::SkinRect> (*)(std::string_view name);

// The visible faces at that yaw (radians), farthest first. A face the lookup does not know is
// left out.
PreviewFaces preview_faces(float yaw, SkinFaceLookup lookup = profile::skin_face_rect);

// The whole figure fitted into the screen rectangle [min, max].
FigureMesh skin_figure_mesh(Vec2 min, Vec2 max, float yaw,
                            SkinFaceLookup lookup = profile::skin_face_rect);

// Adds the figure as one textured mesh to the painter.
void paint_skin_model(ImDrawList& painter, Vec2 min, Vec2 max, void* texture, float yaw);

}  // namespace zembril
