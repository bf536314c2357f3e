// The news cache's rebuild: key first, so unchanged frames read no file and parse nothing.
#include "news/news_refresh.h"

#include <charconv>
#include <iterator>

#include "common/version.h"
#include "news/changelog.h"
#include "versions/version_rules.h"

namespace zembril {

// Keeps the news section in step with the shown version and the number of releases. The two form a
// key; while it matches the cached one, a refresh returns before any notes are read. Otherwise one
// source of notes is picked, parsed for the version and stored with the new key.
std::string_view shown_news_version(const std::optional<std::string>& chosen,
                                    const std::vector<std::string>& merged) {
  if (chosen) return *chosen;
  if (merged.empty()) return LAUNCHER_VERSION;
  return merged.front();
}

std::string news_cache_key(std::string_view shown_version, std::size_t release_count) {
  std::string key(shown_version);
  key += '/';
  key += std::to_string(release_count);
  return key;
}

bool news_cache_key_is(std::string_view key, std::string_view shown_version,
                       std::size_t release_count) {
  // Room for the 20 digits of the largest 64-bit count, so the conversion cannot run out of space.
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), release_count);
  const std::string_view count(digits, written.ptr);
  // The length test comes first and keeps the index below in range: "1.2/10" has 6 bytes, 3 for
  // the version, 1 for the slash and 2 for the count.
  return key.size() == shown_version.size() + 1 + count.size() && key.starts_with(shown_version) &&
         key[shown_version.size()] == '/' && key.ends_with(count);
}

namespace {

// The first source that has notes for the version; `file_text` keeps a NOTES.md text alive.
std::string_view news_source(std::string_view shown_version, const ReleaseList& releases,
                             bool sibling_present, const std::filesystem::path& home,
                             std::optional<std::string>& file_text) {
  if (sibling_present && shown_version == LAUNCHER_VERSION) return BUILTIN_NOTES;
  file_text = read_installed_notes(home, shown_version);
  // The returned view points into the caller's `file_text`, which must stay alive and unchanged
  // until parsing is done.
  if (file_text) return *file_text;
  for (const Release& release : releases) {
    if (release.version == shown_version && !release.notes.empty()) return release.notes;
  }
  return BUILTIN_NOTES;
}

}  // namespace

bool refresh_news_cache(NewsCache& cache, std::string_view shown_version,
                        const ReleaseList& releases, bool sibling_present,
                        const std::filesystem::path& home) {
  if (news_cache_key_is(cache.key, shown_version, releases.size())) return false;
  std::string key = news_cache_key(shown_version, releases.size());
  std::optional<std::string> file_text;
  const std::string_view source =
      news_source(shown_version, releases, sibling_present, home, file_text);
  // The section holds its own strings, so the cache stays valid once `file_text` is destroyed.
  cache = NewsCache{std::move(key), news_section_for_version(source, shown_version)};
  return true;
}

}  // namespace zembril
