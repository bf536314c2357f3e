// Characters asked of the font atlas, one bit each, read with ImGui's own UTF-8 decoder so
// that they are the code points its text drawing looks up.
#include "ui/glyph_coverage.h"

#include <imgui_internal.h>

namespace zembril {

GlyphCoverage::GlyphCoverage(const ImWchar* ranges) {
  wanted_.AddRanges(ranges);
}

void GlyphCoverage::note(std::string_view utf8) {
  const char* at = utf8.data();
  const char* const end = at + utf8.size();
  while (at < end) {
    if (static_cast<unsigned char>(*at) < 0x80) {
      ++at;
      continue;
    }
    unsigned int c = 0;
    at += ImTextCharFromUtf8(&c, at, end);
    // Past the code points ImGui can hold, it draws U+FFFD, which the atlas has.
    if (c > IM_UNICODE_CODEPOINT_MAX || wanted_.GetBit(c)) continue;
    wanted_.SetBit(c);
    grew_ = true;
  }
}

void GlyphCoverage::ranges_into(ImVector<ImWchar>& out) {
  out.resize(0);
  wanted_.BuildRanges(&out);
  grew_ = false;
}

}  // namespace zembril
