// identity.key with any bytes: loading gives an identity (the stored one or a new one, then
// stored), and loading again gives that same identity.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "zembril/profile/identity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zembril::profile;
  const auto& home = zembril::fuzz::temp_home();
  zembril::fuzz::write_file(home / "identity.key", zembril::fuzz::as_text(data, size));
  auto first = load_or_create_identity(home);
  zembril::fuzz::check(first.has_value(), "an identity is always given");
  auto second = load_or_create_identity(home);
  zembril::fuzz::check(second && second->public_key() == first->public_key(),
                       "the identity given is the one kept");
  return 0;
}
