// Geometry of the turning skin figure and the one call that paints it.
#include "skin/skin_figure.h"

#include <imgui.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace zembril {

namespace {

// The four corners of a face of a box, top-left, top-right, bottom-right, bottom-left of its
// skin rectangle.
std::array<Vec3, 4> face_corners(const ModelPart& p, std::size_t face) {
  // Corners run clockwise as seen from outside the box. preview_faces relies on this winding to
  // cull and on the starting corner to pair texture coordinates, so reordering a row hides the
  // face or turns its picture.
  switch (face) {
    case 0:  // front
      return {{{p.x0, p.y1, p.z1}, {p.x1, p.y1, p.z1}, {p.x1, p.y0, p.z1}, {p.x0, p.y0, p.z1}}};
    case 1:  // back
      return {{{p.x1, p.y1, p.z0}, {p.x0, p.y1, p.z0}, {p.x0, p.y0, p.z0}, {p.x1, p.y0, p.z0}}};
    case 2:  // right
      return {{{p.x0, p.y1, p.z0}, {p.x0, p.y1, p.z1}, {p.x0, p.y0, p.z1}, {p.x0, p.y0, p.z0}}};
    case 3:  // left
      return {{{p.x1, p.y1, p.z1}, {p.x1, p.y1, p.z0}, {p.x1, p.y0, p.z0}, {p.x1, p.y0, p.z1}}};
    case 4:  // top
      return {{{p.x0, p.y1, p.z0}, {p.x1, p.y1, p.z0}, {p.x1, p.y1, p.z1}, {p.x0, p.y1, p.z1}}};
    default:  // bottom
      return {{{p.x0, p.y0, p.z1}, {p.x1, p.y0, p.z1}, {p.x1, p.y0, p.z0}, {p.x0, p.y0, p.z0}}};
  }
}

// "part_side" into a stack buffer: the per-frame path allocates nothing for names.
std::string_view face_name(std::array<char, 32>& buffer, std::string_view part,
                           std::string_view side) {
  // No bounds check: the longest name built from MODEL_PARTS and BOX_FACES, "right_arm_bottom",
  // takes 16 of the 32 bytes. The returned view has no terminator and holds only until the next
  // call reuses the buffer.
  std::memcpy(buffer.data(), part.data(), part.size());
  buffer[part.size()] = '_';
  std::memcpy(buffer.data() + part.size() + 1, side.data(), side.size());
  return {buffer.data(), part.size() + 1 + side.size()};
}

// IEEE 754 total order of floats as a signed integer key (-NaN < -inf < ... < -0 < +0 < ...).
std::int32_t total_order_key(float value) {
  auto bits = std::bit_cast<std::int32_t>(value);
  // Negative floats grow in magnitude as their bits rise, so the lower 31 bits are flipped to
  // reverse them: -0 becomes -1, just below the 0 of +0.
  return bits < 0 ? bits ^ 0x7fffffff : bits;
}

}  // namespace

PreviewFaces preview_faces(float yaw, SkinFaceLookup lookup) {
  const float sa = std::sin(yaw);
  const float ca = std::cos(yaw);
  // Only the first count elements of faces are ever filled; the rest stay uninitialised.
  PreviewFaces out;
  std::array<char, 32> name_buffer;
  for (const ModelPart& part : MODEL_PARTS) {
    for (std::size_t face = 0; face < BOX_FACES.size(); ++face) {
      const auto rect = lookup(face_name(name_buffer, part.name, BOX_FACES[face]));
      if (!rect) continue;
      std::array<Vec3, 4> corners = face_corners(part, face);
      for (Vec3& c : corners) {
        // Yaw turns about the vertical axis: at a quarter turn a front point with z = 4 lands at x
        // = 4.
        const float x = c.x * ca + c.z * sa;
        const float z = c.z * ca - c.x * sa;
        // Subtracting 16 centres the 0 to 32 model height on the origin before the tilt. c.y must
        // stay unmodified until both y and z are computed.
        const float y = (c.y - 16.0f) * PITCH_COS + z * PITCH_SIN;
        c = {x, y, z * PITCH_COS - (c.y - 16.0f) * PITCH_SIN};
      }
      // Cross product of the top and left edges, with y up. At yaw 0 the front gives width times
      // minus height, so negative means facing the viewer.
      const float k = (corners[1].x - corners[0].x) * (corners[3].y - corners[0].y) -
                      (corners[3].x - corners[0].x) * (corners[1].y - corners[0].y);
      // The negated test also drops a NaN product, so a NaN yaw yields no faces.
      if (!(k < 0.0f)) continue;                     // facing away or edge-on
      if (out.count == MAX_PREVIEW_FACES) continue;  // cannot happen with convex boxes
      const float u0 = static_cast<float>(rect->x) / 64.0f;
      const float v0 = static_cast<float>(rect->y) / 64.0f;
      const float u1 = static_cast<float>(rect->x + rect->w) / 64.0f;
      const float v1 = static_cast<float>(rect->y + rect->h) / 64.0f;
      out.faces[out.count++] = PreviewFace{
          corners,
          (((corners[0].z + corners[1].z) + corners[2].z) + corners[3].z) * 0.25f,
          {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}},
      };
    }
  }
  // Stable insertion sort, farthest (smallest depth) first; no temporary buffer.
  for (std::size_t i = 1; i < out.count; ++i) {
    const PreviewFace face = out.faces[i];
    const std::int32_t key = total_order_key(face.depth);
    std::size_t j = i;
    // The strict comparison leaves faces of equal depth in table order, so they don't swap between
    // frames.
    for (; j > 0 && total_order_key(out.faces[j - 1].depth) > key; --j)
      out.faces[j] = out.faces[j - 1];
    out.faces[j] = face;
  }
  return out;
}

FigureMesh skin_figure_mesh(Vec2 min, Vec2 max, float yaw, SkinFaceLookup lookup) {
  const float width = max.x - min.x;
  const float height = max.y - min.y;
  // The 28 by 48 frame leaves a margin at any yaw: corners reach about 8.3 units sideways and 17
  // up or down. A 280 by 240 rectangle gives ratios 10 and 5, hence scale 5.
  const float by_width = width / 28.0f;
  const float by_height = height / 48.0f;
  const float scale = std::isnan(by_width) ? by_height : std::fmin(by_width, by_height);
  const float cx = (min.x + max.x) * 0.5f;
  const float cy = (min.y + max.y) * 0.5f;

  const PreviewFaces faces = preview_faces(yaw, lookup);
  FigureMesh mesh;
  mesh.vertices.reserve(faces.count * 4);
  mesh.indices.reserve(faces.count * 6);
  for (std::size_t f = 0; f < faces.count; ++f) {
    const PreviewFace& face = faces.faces[f];
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t c = 0; c < 4; ++c) {
      // Model y points up and screen y down, hence the subtraction for y.
      mesh.vertices.push_back(
          FigureVertex{{cx + face.corners[c].x * scale, cy - face.corners[c].y * scale},
                       face.uv[c],
                       0xFFFFFFFFu});
    }
    // Both triangles share the diagonal from corner 0 to corner 2; the second face gives 4, 5, 6,
    // 4, 6, 7.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return mesh;
}

void paint_skin_model(ImDrawList& painter, Vec2 min, Vec2 max, void* texture, float yaw) {
  const FigureMesh mesh = skin_figure_mesh(min, max, yaw);
  if (mesh.indices.empty()) return;
  painter.PushTextureID(texture);
  painter.PrimReserve(static_cast<int>(mesh.indices.size()),
                      static_cast<int>(mesh.vertices.size()));
  // Read after PrimReserve, which may restart vertex numbering, and before PrimWriteVtx, which
  // advances the counter.
  const ImDrawIdx base = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
  for (std::uint32_t index : mesh.indices)
    painter.PrimWriteIdx(static_cast<ImDrawIdx>(base + index));
  for (const FigureVertex& v : mesh.vertices)
    painter.PrimWriteVtx(ImVec2(v.pos.x, v.pos.y), ImVec2(v.uv.x, v.uv.y), v.colour);
  painter.PopTextureID();
}

}  // namespace zembril
