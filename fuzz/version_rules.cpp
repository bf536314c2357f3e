// The version rules on a list of names, one per line: validity, numbers, order and the sort.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "versions/version_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zembril;
  using fuzz::check;
  const std::string_view input = fuzz::as_text(data, size);
  std::vector<std::string> names;
  // The <= keeps an empty last name: "a\n" gives "a" and "", and empty input gives one empty name,
  // so names.front() below always exists. Without a final feed, begin ends at size + 1 and stops
  // the loop.
  for (std::size_t begin = 0; begin <= input.size();) {
    const std::size_t feed = input.find('\n', begin);
    const std::size_t end = feed == std::string_view::npos ? input.size() : feed;
    names.emplace_back(input.substr(begin, end - begin));
    begin = end + 1;
  }

  for (const auto& name : names) {
    if (is_valid_version_name(name))
      check(!name.empty() && name.front() != '.', "a valid name is not empty nor starts with .");
    (void)parse_version_numbers(name);
    check(compare_versions(name, name) == 0, "a name ranks equal to itself");
  }
  for (std::size_t i = 1; i < names.size(); ++i) {
    const auto forward = compare_versions(names[i - 1], names[i]);
    const auto backward = compare_versions(names[i], names[i - 1]);
    // Equal one way must be equal the other way; if the first name ranks lower, the swapped call
    // must rank it higher.
    check(forward == 0 ? backward == 0 : (forward < 0) == (backward > 0),
          "the order is antisymmetric");
  }

  // The releases repeat the names of the other list, so the merge meets each name at least twice.
  ReleaseList releases;
  for (const auto& name : names) {
    Release release;
    release.version = name;
    releases.push_back(std::move(release));
  }
  // Sorts a copy, so the merge below still gets the names in input order.
  std::vector<std::string> sorted = names;
  sort_newest_first(sorted);
  for (std::size_t i = 1; i < sorted.size(); ++i)
    check(compare_versions(sorted[i - 1], sorted[i]) >= 0, "sorted newest first");

  const auto merged = merged_version_list(releases, names, names.front());
  // Only neighbours are compared.
  for (std::size_t i = 1; i < merged.size(); ++i)
    check(merged[i - 1] != merged[i], "the merged list holds no name twice in a row");
  return 0;
}
