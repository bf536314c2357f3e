// The characters a font atlas is asked to hold: its first ranges and every character that a
// text shown since brought in.
#pragma once

#include <imgui.h>

#include <string_view>

namespace zembril {

class GlyphCoverage {
 public:
  // `ranges`: pairs of first and last code point ending with 0, as ImGui takes them.
  explicit GlyphCoverage(const ImWchar* ranges);

  // Takes in the characters of a UTF-8 text that are not asked for yet. Allocates nothing;
  // ASCII, always held, is skipped at once.
  void note(std::string_view utf8);
  // Whether a character was taken in since the last ranges_into.
  bool grew() const { return grew_; }
  // The ranges of every character asked for, in ImGui's form.
  void ranges_into(ImVector<ImWchar>& out);

 private:
  ImFontGlyphRangesBuilder wanted_;
  bool grew_ = false;
};

}  // namespace zembril
