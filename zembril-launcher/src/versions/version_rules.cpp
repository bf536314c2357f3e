// Version names, their order and the installed versions on disk.
#include "versions/version_rules.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "common/game_executable.h"

namespace zembril {
namespace {

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// The value of one piece: "+"? followed by one or more digits, at most 4294967295; else 0.
std::uint32_t piece_value(std::string_view piece) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : piece) {
    if (!is_ascii_digit(c)) return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > UINT32_MAX) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

// Walks the pieces of a name without building the number list.
class PieceReader {
 public:
  explicit PieceReader(std::string_view name) : rest_(name) {}
  bool done() const { return done_; }
  std::uint32_t next() {
    const std::size_t dot = rest_.find('.');
    const std::string_view piece = rest_.substr(0, dot);
    if (dot == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(dot + 1);
    }
    return piece_value(piece);
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

void append_version_numbers(std::string_view name, std::vector<std::uint32_t>& numbers) {
  PieceReader reader(name);
  while (!reader.done()) numbers.push_back(reader.next());
}

// Stable newest-first order of items by their names. Each name is read once into one shared
// number buffer; the sort then compares number runs (the numeric order of compare_versions is
// the lexicographic order of the number lists) and moves only small keys.
template <typename Item, typename NameOf>
void sort_by_name_newest_first(std::vector<Item>& items, NameOf name_of) {
  struct Key {
    std::size_t begin;
    std::size_t end;
    std::size_t index;
  };
  std::vector<std::uint32_t> numbers;
  std::vector<Key> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t begin = numbers.size();
    append_version_numbers(name_of(items[i]), numbers);
    keys.push_back({begin, numbers.size(), i});
  }
  const std::uint32_t* const base = numbers.data();
  std::ranges::stable_sort(keys, [base](const Key& a, const Key& b) {
    return std::lexicographical_compare(base + b.begin, base + b.end, base + a.begin, base + a.end);
  });
  std::vector<Item> sorted;
  sorted.reserve(items.size());
  for (const Key& key : keys) sorted.push_back(std::move(items[key.index]));
  items = std::move(sorted);
}

}  // namespace

bool is_valid_version_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::ranges::all_of(name, [](char c) { return c == '.' || is_ascii_digit(c); });
}

std::vector<std::uint32_t> parse_version_numbers(std::string_view name) {
  std::vector<std::uint32_t> numbers;
  append_version_numbers(name, numbers);
  return numbers;
}

std::strong_ordering compare_versions(std::string_view a, std::string_view b) {
  PieceReader left(a);
  PieceReader right(b);
  while (!left.done() && !right.done()) {
    const std::uint32_t x = left.next();
    const std::uint32_t y = right.next();
    if (x != y) return x <=> y;
  }
  if (left.done() && right.done()) return std::strong_ordering::equal;
  return left.done() ? std::strong_ordering::less : std::strong_ordering::greater;
}

void sort_newest_first(std::vector<std::string>& names) {
  sort_by_name_newest_first(names,
                            [](const std::string& name) -> const std::string& { return name; });
}

void sort_newest_first(ReleaseList& releases) {
  sort_by_name_newest_first(
      releases, [](const Release& release) -> const std::string& { return release.version; });
}

std::vector<std::string> release_version_strings(const ReleaseList& releases) {
  std::vector<std::string> names;
  names.reserve(releases.size());
  for (const Release& release : releases) names.push_back(release.version);
  return names;
}

std::vector<std::string> merged_version_list(const ReleaseList& releases,
                                             const std::vector<std::string>& installed,
                                             std::optional<std::string_view> sibling_version) {
  std::vector<std::string> names = release_version_strings(releases);
  names.insert(names.end(), installed.begin(), installed.end());
  if (sibling_version) names.emplace_back(*sibling_version);
  sort_newest_first(names);
  const auto repeated = std::ranges::unique(names);
  names.erase(repeated.begin(), repeated.end());
  return names;
}

VersionPaths version_paths(const std::filesystem::path& home, std::string_view version) {
  std::filesystem::path directory = home / "versions" / std::filesystem::path(version);
  std::filesystem::path executable = directory / GAME_EXECUTABLE;
  return {std::move(directory), std::move(executable)};
}

bool is_installed_version_dir(const std::filesystem::path& home, std::string_view name) {
  if (!is_valid_version_name(name)) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(version_paths(home, name).executable, error);
}

std::vector<std::string> installed_versions(const std::filesystem::path& home) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(home / "versions", error);
  if (error) return names;
  // An entry that cannot be examined is only "not installed" (is_installed_version_dir); the
  // listing goes on past it. A failed step of the listing itself leaves the iterator at its end:
  // the directory stream cannot be read any further, so that is where the listing stops.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (is_installed_version_dir(home, name)) names.push_back(name);
  }
  sort_newest_first(names);
  return names;
}

}  // namespace zembril
