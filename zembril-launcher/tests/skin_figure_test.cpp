// Geometry of the turning skin figure: which faces survive culling at which yaw, their order,
// the mesh they make and where it lands on screen.
#include "skin/skin_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace zembril {
namespace {

// Names every face by its index in part-major, table order, stored as the rectangle's x, so a
// face's uv tells which face it is.
std::string face_label(std::size_t index) {
  // Six faces per part: the quotient picks the part and the remainder the side, so index 8 is the
  // third side of the second part.
  return std::string(MODEL_PARTS[index / 6].name) + "_" + std::string(BOX_FACES[index % 6]);
}

std::optional<profile::SkinRect> indexing_lookup(std::string_view name) {
  // The bound of 36 keeps index / 6 between 0 and 5, one value for each of six parts. The matching
  // index becomes the rectangle's x, which visible() later reads back.
  for (std::size_t i = 0; i < 36; ++i)
    if (face_label(i) == name) return profile::SkinRect{static_cast<std::uint32_t>(i), 0, 1, 1};
  return std::nullopt;
}

std::optional<profile::SkinRect> lookup_without_head_front(std::string_view name) {
  // Drops one face and passes the other names on unchanged, so a test can tell a skipped face from
  // a broken lookup.
  if (name == "head_front") return std::nullopt;
  return indexing_lookup(name);
}

// Turns faces back into labels. The texture coordinates are skin pixels divided by 64, so the
// first corner of face 7 has x = 7/64, and multiplying by 64 and rounding gives 7 again. The set
// forgets the drawing order, so tests of the order must read the faces themselves.
std::set<std::string> visible(const PreviewFaces& faces) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < faces.count; ++i)
    names.insert(face_label(static_cast<std::size_t>(std::lround(faces.faces[i].uv[0].x * 64))));
  return names;
}

// Builds the expected names for the given sides on each part: two sides over six parts make 12
// names.
std::set<std::string> faces_of_every_part(std::initializer_list<std::string_view> sides) {
  std::set<std::string> names;
  for (const ModelPart& p : MODEL_PARTS)
    for (std::string_view side : sides) names.insert(std::string(p.name) + "_" + std::string(side));
  return names;
}

TEST(SkinFigure, AtYawZeroOnlyFrontsAndBottomsRemain) {
  EXPECT_EQ(visible(preview_faces(0.0f, indexing_lookup)),
            faces_of_every_part({"front", "bottom"}));
}

TEST(SkinFigure, AtYawHalfTheHeadShowsFrontRightAndBottom) {
  std::set<std::string> head;
  // The other parts turn by the same yaw, so keeping only the head's names keeps the expected set
  // short.
  for (const std::string& name : visible(preview_faces(0.5f, indexing_lookup)))
    if (name.starts_with("head_")) head.insert(name);
  EXPECT_EQ(head, (std::set<std::string>{"head_front", "head_right", "head_bottom"}));
}

TEST(SkinFigure, SidesFollowTheSignsOfTheYawOverAFullTurn) {
  for (int step = 0; step < 720; ++step) {
    // 720 steps of 0.0175 radians run from just above -2π to just past +2π, so negative and
    // positive yaws are both covered.
    const float yaw = -2.0f * std::numbers::pi_v<float> + 0.0123f + step * 0.0175f;
    const float s = std::sin(yaw), c = std::cos(yaw);
    // Near these angles a side is almost edge-on and rounding could decide whether it is kept, so
    // neither answer is required there.
    if (std::fabs(s) < 1e-3f || std::fabs(c) < 1e-3f) continue;  // boundary angles
    SCOPED_TRACE("yaw " + std::to_string(yaw));
    const PreviewFaces faces = preview_faces(yaw, indexing_lookup);
    const std::set<std::string> names = visible(faces);
    for (const ModelPart& p : MODEL_PARTS) {
      const std::string part(p.name);
      // With both signs settled, each part shows one of front and back, one of right and left, and
      // its bottom: three faces a part.
      EXPECT_EQ(names.contains(part + "_front"), c > 0) << part;
      EXPECT_EQ(names.contains(part + "_back"), c < 0) << part;
      EXPECT_EQ(names.contains(part + "_right"), s > 0) << part;
      EXPECT_EQ(names.contains(part + "_left"), s < 0) << part;
      EXPECT_TRUE(names.contains(part + "_bottom")) << part;
      EXPECT_FALSE(names.contains(part + "_top")) << part;
    }
    ASSERT_LE(faces.count, MAX_PREVIEW_FACES);
    // Depth must not decrease along the list. Equal neighbours are allowed, since faces of
    // different parts can lie equally far away.
    for (std::size_t i = 1; i < faces.count; ++i)
      EXPECT_LE(faces.faces[i - 1].depth, faces.faces[i].depth) << "farthest first";

    const FigureMesh mesh = skin_figure_mesh({0, 0}, {200, 300}, yaw, indexing_lookup);
    // Each face has four vertices of its own, and its two triangles reach them through six
    // indices.
    EXPECT_EQ(mesh.vertices.size(), faces.count * 4);
    EXPECT_EQ(mesh.indices.size(), faces.count * 6);
    // Six parts with three visible faces each give 18 faces, and 18 * 4 = 72 vertices.
    EXPECT_LE(mesh.vertices.size(), 72u);
  }
}

TEST(SkinFigure, EqualDepthsKeepTheTableOrder) {
  // At yaw 0 the two legs' fronts share a depth: the stable sort keeps the right leg first.
  const PreviewFaces faces = preview_faces(0.0f, indexing_lookup);
  // 99 stands for "not found": it lies beyond the possible face count, so the ASSERT_LT checks
  // below fail if a leg's front is missing.
  std::size_t right = 99, left = 99;
  for (std::size_t i = 0; i < faces.count; ++i) {
    const std::string name =
        face_label(static_cast<std::size_t>(std::lround(faces.faces[i].uv[0].x * 64)));
    if (name == "right_leg_front") right = i;
    if (name == "left_leg_front") left = i;
  }
  ASSERT_LT(right, faces.count);
  ASSERT_LT(left, faces.count);
  // The depths must be exactly equal. If they differed, the sort by depth would settle the order
  // and the next check would say nothing about ties.
  EXPECT_EQ(faces.faces[right].depth, faces.faces[left].depth);
  EXPECT_LT(right, left);
}

TEST(SkinFigure, MeshIsTwoWhiteTrianglesPerFaceProjectedOrthographically) {
  const Vec2 min{100, 50}, max{380, 530};  // 280 x 480: scale 10, centre (240, 290)
  const FigureMesh mesh = skin_figure_mesh(min, max, 0.0f, indexing_lookup);
  // At yaw 0 each of the six parts keeps its front and its bottom, hence 12 faces.
  ASSERT_EQ(mesh.vertices.size(), 12u * 4);
  for (std::size_t f = 0; f < mesh.vertices.size() / 4; ++f) {
    const std::uint32_t b = static_cast<std::uint32_t>(f * 4);
    // Both triangles share the diagonal from corner 0 to corner 2. For the second face b is 4,
    // which gives 4, 5, 6 and 4, 6, 7.
    const std::vector<std::uint32_t> expected{b, b + 1, b + 2, b, b + 2, b + 3};
    EXPECT_EQ(
        std::vector<std::uint32_t>(mesh.indices.begin() + f * 6, mesh.indices.begin() + f * 6 + 6),
        expected);
  }
  for (const FigureVertex& v : mesh.vertices) EXPECT_EQ(v.colour, 0xFFFFFFFFu);

  // The head's front, top-left corner (-4, 32, 4): x' = -4, y'' = 16 cp + 4 sp.
  bool found = false;
  for (const FigureVertex& v : mesh.vertices) {
    // Only one vertex can match: every other face starts at x = 1/64 or more, and the other
    // corners of face 0 are off by a pixel on at least one axis.
    if (v.uv == Vec2{0, 0}) {  // head_front is index 0, corner 0
      found = true;
      EXPECT_FLOAT_EQ(v.pos.x, 240.0f - 40.0f);
      // Screen y grows downwards, so a height above the centre is subtracted.
      EXPECT_FLOAT_EQ(v.pos.y, 290.0f - (16.0f * PITCH_COS + 4.0f * PITCH_SIN) * 10.0f);
    }
  }
  EXPECT_TRUE(found);
}

TEST(SkinFigure, AZeroSizeRectanglePutsEveryVertexOnItsCentre) {
  // One rectangle has no width and the other no height. A single zero side must collapse both
  // axes: the first puts everything on (50, 130) although it is 140 high.
  for (const auto& [min, max] :
       {std::pair{Vec2{50, 60}, Vec2{50, 200}}, std::pair{Vec2{50, 60}, Vec2{90, 60}}}) {
    const FigureMesh mesh = skin_figure_mesh(min, max, 1.3f, indexing_lookup);
    // The faces are still produced; with an empty mesh the loop below would check nothing.
    ASSERT_FALSE(mesh.vertices.empty());
    for (const FigureVertex& v : mesh.vertices) {
      EXPECT_FLOAT_EQ(v.pos.x, (min.x + max.x) / 2);
      EXPECT_FLOAT_EQ(v.pos.y, (min.y + max.y) / 2);
    }
  }
}

TEST(SkinFigure, AFaceMissingFromTheTableIsLeftOut) {
  std::set<std::string> expected = faces_of_every_part({"front", "bottom"});
  expected.erase("head_front");
  EXPECT_EQ(visible(preview_faces(0.0f, lookup_without_head_front)), expected);
}

TEST(SkinFigure, TextureCoordinatesAreWholeSkinPixels) {
  // Without a lookup argument the real skin table is used. Dividing by 64, a power of two, is
  // exact for whole pixels, so the checks can compare without a tolerance.
  const PreviewFaces faces = preview_faces(0.8f);
  ASSERT_GT(faces.count, 0u);
  for (std::size_t i = 0; i < faces.count; ++i) {
    for (const Vec2& uv : faces.faces[i].uv) {
      EXPECT_EQ(uv.x * 64, std::round(uv.x * 64));
      EXPECT_EQ(uv.y * 64, std::round(uv.y * 64));
    }
  }
  // The head's front comes straight from the skin table: (0, 0, 8, 8).
  const PreviewFaces front = preview_faces(0.0f);
  bool found = false;
  for (std::size_t i = 0; i < front.count; ++i)
    if (front.faces[i].uv[0] == Vec2{0, 0}) {
      found = true;
      // Corner 2 is diagonally opposite corner 0, so it holds the rectangle's far end, 8/64 =
      // 0.125 on both axes.
      EXPECT_EQ(front.faces[i].uv[2], (Vec2{8.0f / 64, 8.0f / 64}));
    }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace zembril
