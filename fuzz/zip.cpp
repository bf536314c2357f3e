// The ZIP extraction on raw archive bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "zip_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& sandbox = zembril::fuzz::zip_sandbox();
  zembril::fuzz::write_file(sandbox.archive(), zembril::fuzz::as_text(data, size));
  // The extraction's result is discarded there, so a refused archive passes as long as nothing
  // lands outside the destination.
  sandbox.extract_and_check(1);
  return 0;
}
