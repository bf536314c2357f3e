// Choosing the news card's section: the shown version, the cache key and the first source of
// notes that has something for that version.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "news/news_cache.h"
#include "versions/release.h"

namespace zembril {

// The chosen version when there is one, else the newest of the merged version list, else
// LAUNCHER_VERSION. The view points into `chosen`, `merged` or LAUNCHER_VERSION.
std::string_view shown_news_version(const std::optional<std::string>& chosen,
                                    const std::vector<std::string>& merged);

// "{version}/{release count}".
std::string news_cache_key(std::string_view shown_version, std::size_t release_count);
// Whether `key` is, byte for byte, news_cache_key of the version and count; builds no string.
bool news_cache_key_is(std::string_view key, std::string_view shown_version,
                       std::size_t release_count);

// Makes the section again only when the key changed: the sibling game's built-in notes for
// LAUNCHER_VERSION, else the installed NOTES.md (even empty), else the first non-empty release
// notes, else the built-in notes. True when it made the section again.
bool refresh_news_cache(NewsCache& cache, std::string_view shown_version,
                        const ReleaseList& releases, bool sibling_present,
                        const std::filesystem::path& home);

}  // namespace zembril
