// The skin loader on any file: a picture that loads is 64 x 64 RGBA.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "skin/skin_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zembril;
  const auto path = fuzz::temp_home() / "skin.png";
  fuzz::write_file(path, fuzz::as_text(data, size));
  const auto rgba = load_skin_rgba(path);
  fuzz::check(rgba ? rgba->size() == SKIN_RGBA_BYTES : !rgba.error().empty(),
              "a skin is 64 x 64 RGBA, a refusal says why");
  return 0;
}
