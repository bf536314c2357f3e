// The release list reader on any text, then what the fetch does with a list that reads:
// drop the invalid names, sort newest first.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "versions/release_list_fetch.h"
#include "versions/release_list_format.h"
#include "versions/version_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zembril;
  auto list = parse_release_list(fuzz::as_text(data, size));
  if (!list) {
    fuzz::check(!list.error().empty(), "a refused list says why");
    return 0;
  }
  filter_release_list(*list);
  sort_newest_first(*list);
  for (std::size_t i = 0; i < list->size(); ++i) {
    fuzz::check(is_valid_version_name((*list)[i].version), "the filter keeps only valid names");
    if (i > 0)
      fuzz::check(compare_versions((*list)[i - 1].version, (*list)[i].version) >= 0,
                  "the list is sorted newest first");
  }
  return 0;
}
