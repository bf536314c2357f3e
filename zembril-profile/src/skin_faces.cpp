// Lookup of a skin face's rectangle by its exact name.
#include "zembril/profile/skin_faces.h"

namespace zembril::profile {

std::optional<SkinRect> skin_face_rect(std::string_view name) {
  for (const SkinFace& face : SKIN_FACES)
    if (face.name == name) return SkinRect{face.x, face.y, face.w, face.h};
  return std::nullopt;
}

}  // namespace zembril::profile
