// Tests of the skin face table and its lookup by exact name.
#include "zembril/profile/skin_faces.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zembril::profile {
namespace {

// Checks SKIN_FACES as data and skin_face_rect as its lookup. The first two tests state general
// rules: unique names covering the 36 pairs of part and side, and non-empty rectangles that stay
// inside 64 by 64 and do not overlap. The third pins the exact rows and their order, so a
// deliberate layout change has to edit its list too. The last compares the lookup with fixed
// rectangles, with near misses and with each row of the table.
TEST(SkinFaces, HoldsEveryPartAndSideOnceInsideThePicture) {
  const std::string_view parts[] = {"head",     "body",      "right_arm",
                                    "left_arm", "right_leg", "left_leg"};
  const std::string_view sides[] = {"front", "back", "right", "left", "top", "bottom"};
  std::set<std::string_view> names;
  for (const auto& face : SKIN_FACES) {
    SCOPED_TRACE(face.name);
    EXPECT_TRUE(names.insert(face.name).second);
    // Right and bottom edges are exclusive, so a face may end at exactly 64.
    EXPECT_LE(face.x + face.w, 64u);
    EXPECT_LE(face.y + face.h, 64u);
    EXPECT_GT(face.w * face.h, 0u);
  }
  for (const auto part : parts)
    for (const auto side : sides)
      EXPECT_TRUE(names.contains(std::string(part) + "_" + std::string(side))) << part << side;
}

TEST(SkinFaces, NoTwoRectanglesOverlap) {
  for (std::size_t i = 0; i < SKIN_FACES.size(); ++i)
    for (std::size_t j = i + 1; j < SKIN_FACES.size(); ++j) {
      const auto& a = SKIN_FACES[i];
      const auto& b = SKIN_FACES[j];
      // Touching edges count as apart: head_front starts at x 0 with width 8 and head_back starts
      // at 8, so 0 + 8 <= 8 holds. One true comparison is enough, as separation on either axis
      // keeps the pair from overlapping.
      const bool apart =
          a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
}

TEST(SkinFaces, RowsAreTheSkinLayoutInOrder) {
  // The layout as "name x y w h", row by row.
  const std::string_view expected[] = {
      "head_front 0 0 8 8",         "head_back 8 0 8 8",         "head_right 16 0 8 8",
      "head_left 24 0 8 8",         "head_top 32 0 8 8",         "head_bottom 40 0 8 8",
      "body_front 0 9 8 12",        "body_back 8 9 8 12",        "body_right 16 9 4 12",
      "body_left 20 9 4 12",        "right_arm_front 24 9 4 12", "right_arm_back 28 9 4 12",
      "right_arm_right 32 9 4 12",  "right_arm_left 36 9 4 12",  "left_arm_front 40 9 4 12",
      "left_arm_back 44 9 4 12",    "left_arm_right 48 9 4 12",  "left_arm_left 52 9 4 12",
      "right_leg_front 0 21 4 12",  "right_leg_back 4 21 4 12",  "right_leg_right 8 21 4 12",
      "right_leg_left 12 21 4 12",  "left_leg_front 16 21 4 12", "left_leg_back 20 21 4 12",
      "left_leg_right 24 21 4 12",  "left_leg_left 28 21 4 12",  "body_top 0 33 8 4",
      "body_bottom 8 33 8 4",       "right_arm_top 16 33 4 4",   "right_arm_bottom 20 33 4 4",
      "left_arm_top 24 33 4 4",     "left_arm_bottom 28 33 4 4", "right_leg_top 32 33 4 4",
      "right_leg_bottom 36 33 4 4", "left_leg_top 40 33 4 4",    "left_leg_bottom 44 33 4 4",
  };
  // Stops the test on a size mismatch, because the loop indexes expected by the table's size and
  // could read past its end.
  ASSERT_EQ(std::size(expected), SKIN_FACES.size());
  for (std::size_t i = 0; i < SKIN_FACES.size(); ++i) {
    const auto& face = SKIN_FACES[i];
    const std::string row = std::string(face.name) + " " + std::to_string(face.x) + " " +
                            std::to_string(face.y) + " " + std::to_string(face.w) + " " +
                            std::to_string(face.h);
    EXPECT_EQ(row, expected[i]) << "row " << i + 1;
  }
}

TEST(SkinFaceRect, FindsExactNamesOnly) {
  EXPECT_EQ(skin_face_rect("head_front"), (SkinRect{0, 0, 8, 8}));
  EXPECT_EQ(skin_face_rect("left_leg_bottom"), (SkinRect{44, 33, 4, 4}));
  EXPECT_EQ(skin_face_rect("body_right"), (SkinRect{16, 9, 4, 12}));
  EXPECT_EQ(skin_face_rect("right_arm_top"), (SkinRect{16, 33, 4, 4}));
  // Other case, surrounding spaces, a bare part, an unknown part or side and a hyphen each have to
  // miss, so the lookup may not fold, trim or match prefixes.
  const std::string_view misses[] = {"Head_front",  "HEAD_FRONT", "head_front ",
                                     " head_front", "head",       "",
                                     "tail_front",  "head_side",  "head-front"};
  for (const auto name : misses) EXPECT_EQ(skin_face_rect(name), std::nullopt) << name;
  for (const auto& face : SKIN_FACES)
    EXPECT_EQ(skin_face_rect(face.name), (SkinRect{face.x, face.y, face.w, face.h}));
}

}  // namespace
}  // namespace zembril::profile
